/*
 * Compiles two shaders, links them and holds the program with a cache of its uniform locations.
 * Build swaps in the new program only once it has linked, so a failed rebuild leaves the old one
 * usable. The setters act on the program in use, so call Use first.
 */
#include "engine/render/GLProgram.h"

#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {
GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::ErrorHere("{0}--->{1}", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GLProgram::~GLProgram() {
    Release();
}

void GLProgram::Release() {
    if (_id) glDeleteProgram(_id);
    _id = 0;
    _locations.clear();
}

bool GLProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one call logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps attached shaders until their program is deleted, so their ids can go now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::ErrorHere("{0}--->{1}", name, log);
        glDeleteProgram(program);
        return false;
    }
    if (_id) glDeleteProgram(_id);
    _id = program;
    // Locations belong to the program they were queried from.
    _locations.clear();
    return true;
}

GLint GLProgram::Location(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    GLint loc = glGetUniformLocation(_id, uniform);
    // A name that isn't an active uniform gives -1, which is cached too; glUniform calls ignore
    // it.
    _locations.emplace(uniform, loc);
    return loc;
}

}  // namespace engine
