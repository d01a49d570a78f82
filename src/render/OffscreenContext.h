#pragma once
// A GL context with no window and no display (EGL surfaceless): screenshots, tests and benchmarks
// render into a Framebuffer with it. One may be current at a time on a thread.
#include <memory>
#include <string>

namespace heist {

class OffscreenContext {
 public:
  enum class Api { DesktopGL33, GLES30 };
  // Creates and makes current a context; on failure Valid() is false and Error() says why. The
  // game uses desktop GL here; ES 3.0 is there to prove the renderer keeps to its subset.
  explicit OffscreenContext(Api api = Api::DesktopGL33);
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
