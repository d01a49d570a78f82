#pragma once
// A baked font: printable ASCII and the few other characters the game's texts use (the middle
// dot, the minus sign, the multiplication sign), rasterised once into an alpha atlas
// (stb_truetype), laid out in pixels. Text is UTF-8; characters outside the atlas, and bytes
// that are not UTF-8, draw as '?'.
#include <string>
#include <string_view>
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace heist {

struct GlyphQuad {
  Vec2 min, max;      // pixels, y up, relative to the pen start on the baseline
  Vec2 uvMin, uvMax;  // atlas coordinates
};

class Font {
 public:
  static constexpr int kAtlasSize = 512;
  static constexpr float kBakeHeight = 56.0f;  // pixels from descent to ascent in the atlas

  // Loads and bakes a TrueType file; Valid() is false if the file is missing or unreadable.
  explicit Font(const std::string& path);
  bool Valid() const { return valid_; }
  const std::vector<unsigned char>& Atlas() const { return atlas_; }  // kAtlasSize^2 alpha

  // Quads of a line of text drawn `height` pixels high (ascent to descent), pen at 0.
  std::vector<GlyphQuad> Layout(std::string_view text, float height) const;
  float Width(std::string_view text, float height) const;
  // The baseline's offset below the middle of the line, for text centred on a point.
  float BaselineBelowCentre(float height) const;
  // Above and below the baseline (descent negative), for a line `height` high.
  float Ascent(float height) const { return ascent_ * height / kBakeHeight; }
  float Descent(float height) const { return descent_ * height / kBakeHeight; }

  static const char* DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // atlas box, pixels
    float xoff, yoff, advance;
  };
  std::vector<unsigned char> atlas_;
  const Glyph& GlyphOf(char32_t code) const;
  std::vector<Glyph> glyphs_;  // 32..126, then the extra characters in their order
  float ascent_ = 0, descent_ = 0;  // baked pixels, descent negative
  bool valid_ = false;
};

}  // namespace heist
