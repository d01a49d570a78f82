#pragma once
// Shader programs from source; the version header is added here (Gl.h), so one source serves
// desktop GL 3.3 core and OpenGL ES 3.0.
#include <string>

namespace heist {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const char* vertexBody, const char* fragmentBody);
  // Compiles and links, replacing what was built before; Valid() says whether it took.
  void Build(const char* vertexBody, const char* fragmentBody);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool Valid() const { return program_ != 0; }
  const std::string& Error() const { return error_; }
  unsigned Id() const { return program_; }
  int Uniform(const char* name) const;

 private:
  unsigned program_ = 0;
  std::string error_;
};

}  // namespace heist
