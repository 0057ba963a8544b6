#pragma once
// Small helpers over OpenGL 3.3 core that keep to what OpenGL ES 3 also offers.
#include <epoxy/gl.h>

#include <string>

#include "platform/math.h"

// A linked vertex + fragment program. Shader bodies keep to what GLSL ES 300 also accepts
// (fragment bodies state their precision), so only the version line put in front differs.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // `library` goes between the version line and each body (uniforms and functions both share).
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody, std::string& error,
               const char* library = "");
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

// The bound 2D texture's filter (both ways) with its edges clamped.
void SetTextureSampling(GLint filter);

void SetUniform(GLint location, const eng::Mat4& m);
void SetUniform(GLint location, const glm::mat3& m);
void SetUniform(GLint location, const eng::Vec3& v);
void SetUniform(GLint location, const eng::Color& c);
void SetUniform(GLint location, float v);
void SetUniform(GLint location, eng::Vec2 v);
void SetUniform(GLint location, int v);
