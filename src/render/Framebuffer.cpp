/*
 * Gives drawing a place off the screen and carries the result to disk. A framebuffer owns one
 * colour and one depth-stencil renderbuffer; after Bind() and the draws, Read() copies the colour
 * into a Picture. From there no GL is needed: At() and WritePng() work on the Picture's bytes
 * alone. The GL calls, the destructor's included, need the context the framebuffer was made in.
 */
#include "render/Framebuffer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <stb_image_write.h>

#include "platform/core/Failure.h"
#include "platform/core/ProfileFile.h"
#include "render/Gl.h"

namespace heist {

Picture::Pixel Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw OutOfRange("pixel");
  // Widened before multiplying, so a big picture cannot overflow int. In a picture 10 wide, pixel
  // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePng(const Picture& picture, const std::string& path) {
  // The encoder is given only a pointer and the dimensions, so a buffer shorter than they promise
  // would be read past its end.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
    return false;
  if (!RegularOrAbsent(path)) return false;  // a device, a FIFO or a symlink there is never replaced
  std::string png;
  // Encoded wholly in memory, the callback appending each chunk, so a failed encode has touched no
  // file.
  const int ok = stbi_write_png_to_func(
      [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); },
      &png, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  if (!ok) return false;
  // Written beside the target under a fresh name and renamed, so a failed write never leaves a
  // torn PNG and nothing placed at a temporary's name is followed.
  Temporary temp = CreateTemporaryBeside(path);
  if (!temp.file) return false;
  const bool written = WriteFully(temp.file.Get(), png) && temp.file.Close();
  // The path is checked again because it may have changed since the first look; on any failure the
  // temporary is removed.
  if (!written || !RegularOrAbsent(path) || std::rename(temp.path.c_str(), path.c_str()) != 0) {
    ::unlink(temp.path.c_str());
    return false;
  }
  return true;
}

Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // An incomplete target does not throw: the caller has to ask Complete(). The new framebuffer is
  // left bound.
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Framebuffer::~Framebuffer() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteFramebuffers(1, &fbo_);
}

void Framebuffer::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

Picture Framebuffer::Read() const {
  Picture out;
  out.width = width_;
  out.height = height_;
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Rows must be tightly packed: with an alignment of 8 left set, a picture 3 wide would take 16
  // bytes a row instead of 12 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  out.rgba.resize(bottomUp.size());
  // GL hands over the bottom row first: at height 4, row 0 of the picture comes from row 3.
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * row,
                bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
  return out;
}

}  // namespace heist
