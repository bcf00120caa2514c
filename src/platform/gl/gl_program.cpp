/*
 * Builds a linked GL program from a vertex and a fragment shader body, with 0 as the sign of
 * failure throughout. BuildProgram compiles both stages through Compile, links them and releases
 * the shader objects on success and failure alike, so the caller has only the program to delete.
 */
#include "platform/gl/gl_program.h"

#include <vector>

namespace platform::gl {
namespace {

std::string FirstLine(std::string text) {
    const size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text;
}

GLuint Compile(GLenum stage, std::string_view body, std::string* why) {
    // GLSL wants the version line ahead of everything else, so bodies, and any defines put before
    // them, must not carry one.
    const std::string source = std::string(ShaderVersionLine()) + "\n" + std::string(body);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length includes the closing null; at least one byte is kept so that an absent log
        // reads as an empty string.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        *why = FirstLine(log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string_view ShaderVersionLine() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

GLuint BuildProgram(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                    std::string* why) {
    std::string detail;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, &detail);
    // Skipped when the vertex stage failed, so `detail` keeps that stage's message.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentBody, &detail) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        *why = std::string(name) + " shader does not compile: " + detail;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here and goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A longer link log is cut to 511 characters and a null.
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        *why = std::string(name) + " shader does not link: " + FirstLine(log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace platform::gl
