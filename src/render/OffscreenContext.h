#pragma once
// A GL context with no window and no display (EGL surfaceless): screenshots, tests and benchmarks
// render into a Framebuffer with it. One may be current at a time on a thread.
#include <memory>
#include <string>

namespace heist {

class OffscreenContext {
 public:
  // Creates and makes current a context; on failure Valid() is false and Error() says why.
  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool Valid() const { return valid_; }
  const std::string& Error() const { return error_; }

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  bool valid_ = false;
  std::string error_;
};

}  // namespace heist
