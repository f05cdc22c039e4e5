/*
 * Turns GLSL bodies into linked programs. Build puts the API's header before each body, compiles
 * the two stages and links them, and a failure comes back as text naming the program, the API and
 * the step that failed. A program name of 0 stands for nothing built, which the destructor relies
 * on. Block bindings need a successful Build first.
 */
#include "platform/render/detail/GlProgram.h"

#include <algorithm>

#include <fmt/format.h>

namespace tb::detail {
namespace {

// GLSL wants the version line ahead of everything else, so the bodies must not carry their own. ES
// gives fragment shaders no default float precision, nor sampler2DShadow one in either stage,
// hence the extra lines.
const char* Prelude(GraphicsApi api) {
    if (api == GraphicsApi::Gles30) {
        return "#version 300 es\n"
               "precision highp float;\nprecision highp int;\n"
               "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

// GL's length counts the closing NUL and is 0 when there is no log, so at least one byte is kept.
// Returning through c_str() drops the NUL: a length of 6 gives five characters.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.c_str();
}

// Returns 0 with `log` filled on failure; otherwise the caller owns the shader and must delete it.
GLuint Compile(GraphicsApi api, GLenum stage, const char* body, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const char* parts[] = {Prelude(api), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_program != 0) {
        glDeleteProgram(m_program);
    }
}

bool GlProgram::Build(GraphicsApi api, const char* name, const char* vertex, const char* fragment, std::string& error) {
    std::string log;
    GLuint vs = Compile(api, GL_VERTEX_SHADER, vertex, log);
    if (vs == 0) {
        error = fmt::format("shader {} ({}), vertex stage: {}", name, ToString(api), log);
        return false;
    }
    GLuint fs = Compile(api, GL_FRAGMENT_SHADER, fragment, log);
    if (fs == 0) {
        // The vertex shader already exists by now and would leak without this.
        glDeleteShader(vs);
        error = fmt::format("shader {} ({}), fragment stage: {}", name, ToString(api), log);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // GL only marks an attached shader for deletion, so both stay alive as long as the program
    // holds them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the program is deleted; the name then goes back to 0 so
        // the destructor does not delete it again.
        error = fmt::format("shader {} ({}), link: {}", name, ToString(api), InfoLog(m_program, true));
        glDeleteProgram(m_program);
        m_program = 0;
        return false;
    }
    return true;
}

void ReleaseShaderCompiler(GraphicsApi api) {
#if defined(__EMSCRIPTEN__)
    (void)api;  // WebGL 2 is GLES 3.0, which always has it
    glReleaseShaderCompiler();
#else
    if (api == GraphicsApi::Gles30 || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
        glReleaseShaderCompiler();
    }
#endif
}

// The binding is part of the program's own state and lasts until it is linked again, so setting it
// once after Build is enough.
bool GlProgram::BindBlock(const char* name, GLuint binding) const {
    GLuint index = glGetUniformBlockIndex(m_program, name);
    if (index == GL_INVALID_INDEX) {
        return false;
    }
    glUniformBlockBinding(m_program, index, binding);
    return true;
}

}  // namespace tb::detail
