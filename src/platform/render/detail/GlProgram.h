#pragma once
// A linked GL program built from one of our GLSL bodies for the context's API.
#include <string>

#include "platform/render/RenderTypes.h"
#include "platform/render/detail/Gl.h"

namespace tb::detail {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // False with `error` naming `name` and the driver's log.
    bool Build(GraphicsApi api, const char* name, const char* vertex, const char* fragment, std::string& error);
    void Use() const { glUseProgram(m_program); }
    // -1 (which GL ignores) for a uniform the driver optimised away.
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_program, name); }
    // Points the named uniform block at `binding`; false when the program has no such block.
    bool BindBlock(const char* name, GLuint binding) const;

private:
    GLuint m_program = 0;
};

// Tells the driver no more shaders will be compiled for a while, so it may free its compiler's
// memory (it comes back if one is). Core in GLES 3.0; in GL from 4.1 or ARB_ES2_compatibility.
void ReleaseShaderCompiler(GraphicsApi api);

}  // namespace tb::detail
