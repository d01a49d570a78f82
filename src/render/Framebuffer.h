#pragma once
// An offscreen render target (colour + depth) and what comes out of it: an RGBA picture, rows
// top first, as the window would show it, and its PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace heist {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, the top row first

  struct Pixel {
    std::uint8_t r, g, b, a;
  };
  Pixel At(int x, int y) const;  // y from the top; throws OutOfRange outside the picture
};

// Writes the picture as a PNG; false (and nothing half-written left behind) on failure, and when
// something other than a regular file is at the path (it is left as it is).
bool WritePng(const Picture& picture, const std::string& path);

class Framebuffer {
 public:
  Framebuffer(int width, int height);  // needs a current context
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  void Bind() const;  // the target of the next draws, with the viewport set to its size
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Complete() const { return complete_; }
  Picture Read() const;  // what was drawn, rows flipped to top first

 private:
  int width_, height_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  bool complete_ = false;
};

}  // namespace heist
