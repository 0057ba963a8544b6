/*
 * Builds shader programs from pieces of source and wraps the GL calls that set sampling and
 * uniforms. Build compiles both stages through Compile, links them and keeps just the program; on
 * failure it returns false with the driver's log in error. The setters work on GL's current state:
 * SetUniform writes to the program in use, and GL ignores a location of -1.
 */
#include "app/renderer_gl.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

const char* kVersionHeader = "#version 330 core\n";

GLuint Compile(GLenum stage, const char* library, const char* body, std::string& log) {
    GLuint shader = glCreateShader(stage);
    // GLSL wants the version line ahead of all other code, so it goes first, then the shared
    // library, then the body.
    const char* sources[] = {kVersionHeader, library, body};
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048];
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
                      const char* library) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, library, vertexBody, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, library, fragmentBody, log);
    if (!fs) {
        // The vertex shader already compiled, so it has to be released on this way out.
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048];
        glGetProgramInfoLog(id_, sizeof buffer, nullptr, buffer);
        error = std::string(name) + " link: " + buffer;
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

// The filter must be GL_NEAREST or GL_LINEAR, as magnification takes no mipmap modes. Setting it
// also replaces GL's default minification, which needs mipmaps.
void SetTextureSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// No transpose: glm stores matrices by column, as GL expects.
void SetUniform(GLint location, const eng::Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void SetUniform(GLint location, const glm::mat3& m) { glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void SetUniform(GLint location, const eng::Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }
void SetUniform(GLint location, const eng::Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }
void SetUniform(GLint location, float v) { glUniform1f(location, v); }
void SetUniform(GLint location, eng::Vec2 v) { glUniform2f(location, v.x, v.y); }
// Also serves bools and samplers, such as uShadowOn and uShadowMap.
void SetUniform(GLint location, int v) { glUniform1i(location, v); }
