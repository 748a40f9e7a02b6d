#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL context.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace engine {

class GLProgram {
  public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles and links; logs the compiler's message and returns false on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    void Release();
    void Use() const { glUseProgram(_id); }

    GLint Location(const char* uniform);
    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, glm::vec2 v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, glm::vec3 v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const glm::mat4& m) {
        glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, &m[0][0]);
    }

  private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _locations;
};

}  // namespace engine
