#include "ui/FitTextToBox.h"

#include <algorithm>

namespace heist {

namespace {

// Advances of ' ' to '~' for a line one unit high (ascent to descent), read from the font.
constexpr float kAdvance[95] = {
    0.2731f, 0.3444f, 0.3951f, 0.7198f, 0.5466f, 0.8163f, 0.6699f, 0.2362f,  //  !"#$%&'
    0.3352f, 0.3352f, 0.4295f, 0.7198f, 0.2731f, 0.3100f, 0.2731f, 0.2894f,  // ()*+,-./
    0.5466f, 0.5466f, 0.5466f, 0.5466f, 0.5466f, 0.5466f, 0.5466f, 0.5466f,  // 01234567
    0.5466f, 0.5466f, 0.2894f, 0.2894f, 0.7198f, 0.7198f, 0.7198f, 0.4560f,  // 89:;<=>?
    0.8591f, 0.5877f, 0.5893f, 0.5998f, 0.6615f, 0.5428f, 0.4941f, 0.6657f,  // @ABCDEFG
    0.6460f, 0.2534f, 0.2534f, 0.5633f, 0.4786f, 0.7412f, 0.6426f, 0.6762f,  // HIJKLMNO
    0.5180f, 0.6762f, 0.5969f, 0.5453f, 0.5247f, 0.6288f, 0.5877f, 0.8494f,  // PQRSTUVW
    0.5885f, 0.5247f, 0.5885f, 0.3352f, 0.2894f, 0.3352f, 0.7198f, 0.4295f,  // XYZ[\]^_
    0.4295f, 0.5264f, 0.5453f, 0.4723f, 0.5453f, 0.5285f, 0.3024f, 0.5453f,  // `abcdefg
    0.5445f, 0.2387f, 0.2387f, 0.4975f, 0.2387f, 0.8368f, 0.5445f, 0.5256f,  // hijklmno
    0.5453f, 0.5453f, 0.3532f, 0.4476f, 0.3368f, 0.5445f, 0.5084f, 0.7026f,  // pqrstuvw
    0.5084f, 0.5084f, 0.4509f, 0.5466f, 0.2894f, 0.5466f, 0.7198f,           // xyz{|}~
};
constexpr float kWidest = 0.8591f;  // '@': what any other character is taken to need

}  // namespace

float TextWidth(std::string_view text, float size) {
  float em = 0.0f;
  auto follower = [&](std::size_t at) { return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      em += kAdvance[c - 32];
      continue;
    }
    // One glyph per UTF-8 character, and one per stray byte, as the renderer draws them.
    em += kWidest;
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    std::size_t k = 1;
    while (k < length && follower(i + k)) ++k;
    if (k == length) i += length - 1;
  }
  return em * size;
}

float FitTextToBox(std::string_view text, float size, float boxWidth) {
  if (boxWidth <= 0.0f || size <= 0.0f) return 0.0f;
  const float width = TextWidth(text, size);
  return width <= boxWidth ? size : size * (boxWidth / width);
}

}  // namespace heist
