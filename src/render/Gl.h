#pragma once
// The one GL header of the renderer. Everything it uses is in the OpenGL ES 3.0 subset, so the
// same code runs on a desktop 3.3 core context and on ES 3.0 / WebGL2; only the shader header
// differs. No loader: Mesa exports every entry point.
#define GL_GLEXT_PROTOTYPES 1
#if defined(HEIST_GLES)
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace heist::gl {

// "#version 330 core" on desktop GL, "#version 300 es" with precision on OpenGL ES 3.0, chosen by
// the context that is current.
const char* ShaderHeader();

}  // namespace heist::gl
