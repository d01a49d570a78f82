#pragma once
// Looking at pictures the renderer made: colours by hue, differences, distinct colours.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/core/Color.h"
#include "render/Framebuffer.h"

namespace heist::testing {

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // top-left origin, half-open
};

inline bool Near(Picture::Pixel p, Color c, int tolerance) {
  auto d = [](std::uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)); };
  return d(p.r, c.r) <= tolerance && d(p.g, c.g) <= tolerance && d(p.b, c.b) <= tolerance;
}

// Pixels of the hue of `c` at any brightness (lit and shaded faces of one colour keep its
// proportions), not too dark to tell; `tolerance` per channel, out of 255.
inline int CountHue(const Picture& pic, Color c, int x0, int y0, int x1, int y1, int tolerance = 16) {
  int n = 0;
  const float cm = std::max({c.r, c.g, c.b});
  for (int y = std::max(0, y0); y < std::min(pic.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pic.width, x1); ++x) {
      const Picture::Pixel p = pic.At(x, y);
      const float pm = static_cast<float>(std::max({p.r, p.g, p.b})) / 255.0f;
      if (pm < 0.2f) continue;
      const float s = pm / cm;
      if (Near(p, {c.r * s, c.g * s, c.b * s, 1.0f}, tolerance)) ++n;
    }
  return n;
}

// Pixels that differ between two pictures of one size, outside `except`.
inline int CountDifferent(const Picture& a, const Picture& b, PixelBox except) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (x >= except.x0 && x < except.x1 && y >= except.y0 && y < except.y1) continue;
      const Picture::Pixel p = a.At(x, y), q = b.At(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
    }
  return n;
}

inline int DistinctColours(const Picture& pic) {
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i + 3 < pic.rgba.size(); i += 4)
    seen.insert(static_cast<std::uint32_t>(pic.rgba[i]) << 16 | static_cast<std::uint32_t>(pic.rgba[i + 1]) << 8 | pic.rgba[i + 2]);
  return static_cast<int>(seen.size());
}

}  // namespace heist::testing
