/*
 * Turns a pair of shader bodies into a linked GL program. Build compiles the vertex body, then the
 * fragment body, each behind the header ShaderHeader picks for the running context, and stores the
 * program id only once the link succeeds; a failure on the way leaves the id at 0 and the GL log
 * in error_. The GL calls need a current context.
 */
#include "render/Shader.h"

#include <string>

#include "render/Gl.h"

namespace heist {

const char* gl::ShaderHeader() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // A prefix test: ES contexts begin their version string so, desktop ones with the number. A null
  // string counts as desktop.
  const bool es = version && std::string(version).rfind("OpenGL ES", 0) == 0;
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

namespace {

unsigned Compile(GLenum kind, const char* body, std::string& error) {
  const std::string source = std::string(gl::ShaderHeader()) + body;
  const char* text = source.c_str();
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexBody, const char* fragmentBody) { Build(vertexBody, fragmentBody); }

void ShaderProgram::Build(const char* vertexBody, const char* fragmentBody) {
  // The old program goes first, so a failed rebuild leaves none rather than the previous one.
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  error_.clear();
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertexBody, error_);
  if (!vs) return;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error_);
  if (!fs) {
    glDeleteShader(vs);
    return;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only flagged here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error_ = std::string("link: ") + log;
    glDeleteProgram(program);
    return;
  }
  program_ = program;
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace heist
