#include "render/Font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace heist {
namespace {
constexpr int kFirst = 32, kLast = 126;
}

Font::Font(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12) return;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) return;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
  ascent_ = static_cast<float>(ascent) * scale;
  descent_ = static_cast<float>(descent) * scale;

  atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return;
  stbtt_PackSetOversampling(&pack, 1, 1);
  const int ok = stbtt_PackFontRange(&pack, file.data(), 0, kBakeHeight, kFirst, kLast - kFirst + 1, packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) return;
  for (const stbtt_packedchar& c : packed)
    glyphs_.push_back({static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                       static_cast<float>(c.y1), c.xoff, c.yoff, c.xadvance});
  valid_ = true;
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float height) const {
  std::vector<GlyphQuad> out;
  if (!valid_ || height <= 0) return out;
  const float s = height / kBakeHeight;
  const float inv = 1.0f / kAtlasSize;
  float pen = 0;
  for (char ch : text) {
    int code = static_cast<unsigned char>(ch);
    if (code < kFirst || code > kLast) code = '?';
    const Glyph& g = glyphs_[static_cast<std::size_t>(code - kFirst)];
    if (g.x1 > g.x0) {
      // Atlas y runs down; screen y runs up.
      const float w = g.x1 - g.x0, h = g.y1 - g.y0;
      GlyphQuad q;
      q.min = {pen + g.xoff * s, -(g.yoff + h) * s};
      q.max = {pen + (g.xoff + w) * s, -g.yoff * s};
      q.uvMin = {g.x0 * inv, g.y1 * inv};
      q.uvMax = {g.x1 * inv, g.y0 * inv};
      out.push_back(q);
    }
    pen += g.advance * s;
  }
  return out;
}

float Font::Width(std::string_view text, float height) const {
  if (!valid_ || height <= 0) return 0;
  float w = 0;
  for (char ch : text) {
    int code = static_cast<unsigned char>(ch);
    if (code < kFirst || code > kLast) code = '?';
    w += glyphs_[static_cast<std::size_t>(code - kFirst)].advance;
  }
  return w * height / kBakeHeight;
}

float Font::BaselineBelowCentre(float height) const {
  // Centre on the middle of the capitals and digits, which is what reads as centred.
  return 0.36f * ascent_ * height / kBakeHeight;
}

}  // namespace heist
