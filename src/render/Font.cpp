/*
 * Bakes a font file into a one-byte-per-pixel atlas at a fixed height, then measures and lays out
 * text by scaling the baked glyphs. The constructor stores the glyphs in a fixed order, ASCII
 * first and the extra characters after it, and GlyphOf turns a code point into an index by that
 * order. A failed load returns early and leaves the font invalid, after which Layout gives no
 * quads and Width gives zero. Both walk the text with the same decoder and advances, so a measured
 * width agrees with the pen's travel.
 */
#include "render/Font.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace heist {
namespace {
constexpr int kFirst = 32, kLast = 126;
constexpr int kExtra[] = {0x00B7, 0x2212, 0x00D7};  // middle dot, minus sign, multiplication sign
constexpr int kExtraCount = static_cast<int>(sizeof(kExtra) / sizeof(kExtra[0]));

// The next code point of UTF-8 text, advancing `i`; a malformed sequence is one U+FFFD per byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text counts as malformed, so no byte past the end is
  // read.
  if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The shift leaves the lead byte's payload bits. For E2 88 92 the mask is 0x0F: 2, then 0x88,
  // then 0x2212, the minus sign.
  char32_t code = length == 1 ? b : static_cast<char32_t>(b & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    const unsigned char c = byte(i + static_cast<std::size_t>(k));
    if ((c >> 6) != 0x2) {
      // Only the lead byte is skipped, so a valid character right after a broken one is still
      // decoded.
      ++i;
      return 0xFFFD;
    }
    code = (code << 6) | (c & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return code;
}
}  // namespace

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
  // The padding of 2 keeps neighbouring glyphs apart, so filtered sampling at a glyph's edge does
  // not pick up the next one.
  if (!stbtt_PackBegin(&pack, atlas_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return;
  stbtt_PackSetOversampling(&pack, 1, 1);
  std::vector<stbtt_packedchar> extra(kExtraCount);
  int extraCodes[kExtraCount];
  for (int k = 0; k < kExtraCount; ++k) extraCodes[k] = kExtra[k];
  // Zeroing matters: with a null code point array, the first range is read as consecutive
  // characters from kFirst.
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = kBakeHeight;
  ranges[0].first_unicode_codepoint_in_range = kFirst;
  ranges[0].num_chars = kLast - kFirst + 1;
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = kBakeHeight;
  ranges[1].array_of_unicode_codepoints = extraCodes;
  ranges[1].num_chars = kExtraCount;
  ranges[1].chardata_for_range = extra.data();
  const int ok = stbtt_PackFontRanges(&pack, file.data(), 0, ranges, 2);
  stbtt_PackEnd(&pack);
  if (!ok) return;
  // GlyphOf expects the extras directly after the 95 ASCII glyphs, in kExtra's order: U+2212 is at
  // index 96.
  packed.insert(packed.end(), extra.begin(), extra.end());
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
  for (std::size_t i = 0; i < text.size();) {
    const Glyph& g = GlyphOf(NextCodePoint(text, i));
    // A space has an empty box: it adds no quad but still moves the pen.
    if (g.x1 > g.x0) {
      // Atlas y runs down; screen y runs up.
      const float w = g.x1 - g.x0, h = g.y1 - g.y0;
      GlyphQuad q;
      // yoff runs down from the baseline to the glyph's top. At scale 1, yoff -30 and h 30 span 0
      // to 30 above the baseline; the lower edge takes the atlas's y1.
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
  for (std::size_t i = 0; i < text.size();) w += GlyphOf(NextCodePoint(text, i)).advance;
  return w * height / kBakeHeight;
}

// Needs a filled glyphs_, so callers check valid_ first. Whatever was not baked, U+FFFD included,
// is drawn as a question mark.
const Font::Glyph& Font::GlyphOf(char32_t code) const {
  if (code >= kFirst && code <= kLast) return glyphs_[static_cast<std::size_t>(code - kFirst)];
  for (int k = 0; k < kExtraCount; ++k)
    if (code == static_cast<char32_t>(kExtra[k])) return glyphs_[static_cast<std::size_t>(kLast - kFirst + 1 + k)];
  return glyphs_[static_cast<std::size_t>('?' - kFirst)];
}

float Font::BaselineBelowCentre(float height) const {
  // Centre on the middle of the capitals and digits, which is what reads as centred.
  return 0.36f * ascent_ * height / kBakeHeight;
}

}  // namespace heist
