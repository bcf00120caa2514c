#pragma once
// Shader programs. Sources are written against the common subset of GLSL 3.30 core and GLSL ES 3.00: only the
// version line differs, and it is added here.
#include <string>
#include <string_view>

#include "platform/gl/gl.h"

namespace platform::gl {

// The version line every shader gets: "#version 330 core" on desktop GL, "#version 300 es" on GLES/WebGL2.
std::string_view ShaderVersionLine();

// Compiles and links a program; 0 with `why` set to the driver's first complaint on failure.
GLuint BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                    std::string* why);

}  // namespace platform::gl
