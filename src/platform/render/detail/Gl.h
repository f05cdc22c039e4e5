/*
 * Wraps the listed GL functions in macros that add one to a shared counter and then make the real
 * call. The counter is an inline variable, so all source files that include this header share one,
 * and nothing here resets it: a frame's traffic is the difference between two readings. The
 * increment is not atomic, which is why GL calls must stay on one thread. Callers write ordinary
 * GL names and need no change.
 */
#pragma once
// GL entry points through libepoxy (desktop GL and GLES from one set of names), kept out of
// our warning flags; in the browser, WebGL 2 through emscripten's GLES 3.0 names. Every call
// made through the names below is counted, so a frame's GL traffic can be read without a
// tracing tool; the count is one add on a single thread.
#pragma GCC system_header
#include <cstdint>

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace tb::detail {

// GL calls made since the run began, by every context on the render thread.
inline std::uint64_t g_glCalls = 0;

}  // namespace tb::detail

#if defined(__EMSCRIPTEN__)
// A macro does not expand inside its own expansion: this `name` is the real function.
#define TB_GL_COUNTED(name, ...) (++::tb::detail::g_glCalls, name(__VA_ARGS__))
#else
// Pasting with ## keeps `name` from being expanded, so glClear becomes epoxy_glClear, the pointer
// epoxy declares. The comma operator counts first and then yields the call's own result. The
// arguments appear once in the expansion, so one with a side effect runs once.
#define TB_GL_COUNTED(name, ...) (++::tb::detail::g_glCalls, epoxy_##name(__VA_ARGS__))
#endif
// clang-format off
#undef glActiveTexture
// The #undef before each define removes epoxy's own macro of that name; in the browser, where
// there may be none, it does nothing. Being function-like, the new macro acts only on a name
// followed by parentheses, so on desktop the bare name can no longer be used as a function
// pointer. A call written as ::glActiveTexture(...) does not compile either, since the :: would
// stand before a parenthesis.
#define glActiveTexture(...) TB_GL_COUNTED(glActiveTexture, __VA_ARGS__)
#undef glAttachShader
// Nested calls are counted separately: glAttachShader(program, glCreateShader(type)) adds 2.
#define glAttachShader(...) TB_GL_COUNTED(glAttachShader, __VA_ARGS__)
#undef glBindBuffer
#define glBindBuffer(...) TB_GL_COUNTED(glBindBuffer, __VA_ARGS__)
#undef glBindFramebuffer
#define glBindFramebuffer(...) TB_GL_COUNTED(glBindFramebuffer, __VA_ARGS__)
#undef glBindRenderbuffer
#define glBindRenderbuffer(...) TB_GL_COUNTED(glBindRenderbuffer, __VA_ARGS__)
#undef glBindTexture
#define glBindTexture(...) TB_GL_COUNTED(glBindTexture, __VA_ARGS__)
#undef glBindVertexArray
#define glBindVertexArray(...) TB_GL_COUNTED(glBindVertexArray, __VA_ARGS__)
#undef glBlendFuncSeparate
#define glBlendFuncSeparate(...) TB_GL_COUNTED(glBlendFuncSeparate, __VA_ARGS__)
#undef glBufferData
// The variadic form passes on any argument list, even one the preprocessor splits at a comma
// inside a template argument, because __VA_ARGS__ puts the commas back.
#define glBufferData(...) TB_GL_COUNTED(glBufferData, __VA_ARGS__)
#undef glCheckFramebufferStatus
// The outer parentheses in TB_GL_COUNTED matter when the result is used: without them, passing
// this call to a function would hand over two arguments, the counter and the status.
#define glCheckFramebufferStatus(...) TB_GL_COUNTED(glCheckFramebufferStatus, __VA_ARGS__)
#undef glClear
#define glClear(...) TB_GL_COUNTED(glClear, __VA_ARGS__)
#undef glClearColor
#define glClearColor(...) TB_GL_COUNTED(glClearColor, __VA_ARGS__)
#undef glCompileShader
#define glCompileShader(...) TB_GL_COUNTED(glCompileShader, __VA_ARGS__)
#undef glCreateProgram
#define glCreateProgram(...) TB_GL_COUNTED(glCreateProgram, __VA_ARGS__)
#undef glCreateShader
#define glCreateShader(...) TB_GL_COUNTED(glCreateShader, __VA_ARGS__)
#undef glCullFace
#define glCullFace(...) TB_GL_COUNTED(glCullFace, __VA_ARGS__)
#undef glDeleteBuffers
// Deleting several names in one call adds 1, as the count follows calls and not objects.
#define glDeleteBuffers(...) TB_GL_COUNTED(glDeleteBuffers, __VA_ARGS__)
#undef glDeleteFramebuffers
#define glDeleteFramebuffers(...) TB_GL_COUNTED(glDeleteFramebuffers, __VA_ARGS__)
#undef glDeleteProgram
#define glDeleteProgram(...) TB_GL_COUNTED(glDeleteProgram, __VA_ARGS__)
#undef glDeleteRenderbuffers
#define glDeleteRenderbuffers(...) TB_GL_COUNTED(glDeleteRenderbuffers, __VA_ARGS__)
#undef glDeleteShader
#define glDeleteShader(...) TB_GL_COUNTED(glDeleteShader, __VA_ARGS__)
#undef glDeleteTextures
#define glDeleteTextures(...) TB_GL_COUNTED(glDeleteTextures, __VA_ARGS__)
#undef glDeleteVertexArrays
#define glDeleteVertexArrays(...) TB_GL_COUNTED(glDeleteVertexArrays, __VA_ARGS__)
#undef glDepthFunc
#define glDepthFunc(...) TB_GL_COUNTED(glDepthFunc, __VA_ARGS__)
#undef glDepthMask
#define glDepthMask(...) TB_GL_COUNTED(glDepthMask, __VA_ARGS__)
#undef glDisable
#define glDisable(...) TB_GL_COUNTED(glDisable, __VA_ARGS__)
#undef glDrawArrays
#define glDrawArrays(...) TB_GL_COUNTED(glDrawArrays, __VA_ARGS__)
#undef glDrawBuffers
#define glDrawBuffers(...) TB_GL_COUNTED(glDrawBuffers, __VA_ARGS__)
#undef glDrawElementsInstanced
// One call adds 1 whatever its instance count, so drawing 500 instances together costs 1 here,
// against 500 for separate draws.
#define glDrawElementsInstanced(...) TB_GL_COUNTED(glDrawElementsInstanced, __VA_ARGS__)
#undef glEnable
#define glEnable(...) TB_GL_COUNTED(glEnable, __VA_ARGS__)
#undef glEnableVertexAttribArray
#define glEnableVertexAttribArray(...) TB_GL_COUNTED(glEnableVertexAttribArray, __VA_ARGS__)
#undef glFramebufferRenderbuffer
#define glFramebufferRenderbuffer(...) TB_GL_COUNTED(glFramebufferRenderbuffer, __VA_ARGS__)
#undef glFramebufferTexture2D
#define glFramebufferTexture2D(...) TB_GL_COUNTED(glFramebufferTexture2D, __VA_ARGS__)
#undef glFrontFace
#define glFrontFace(...) TB_GL_COUNTED(glFrontFace, __VA_ARGS__)
#undef glGenBuffers
#define glGenBuffers(...) TB_GL_COUNTED(glGenBuffers, __VA_ARGS__)
#undef glGenFramebuffers
#define glGenFramebuffers(...) TB_GL_COUNTED(glGenFramebuffers, __VA_ARGS__)
#undef glGenRenderbuffers
#define glGenRenderbuffers(...) TB_GL_COUNTED(glGenRenderbuffers, __VA_ARGS__)
#undef glGenTextures
#define glGenTextures(...) TB_GL_COUNTED(glGenTextures, __VA_ARGS__)
#undef glGenVertexArrays
#define glGenVertexArrays(...) TB_GL_COUNTED(glGenVertexArrays, __VA_ARGS__)
#undef glGetError
// Error polls are counted like any other call, so a check after each GL call doubles the figure.
#define glGetError(...) TB_GL_COUNTED(glGetError, __VA_ARGS__)
#undef glGetIntegerv
#define glGetIntegerv(...) TB_GL_COUNTED(glGetIntegerv, __VA_ARGS__)
#undef glGetProgramInfoLog
#define glGetProgramInfoLog(...) TB_GL_COUNTED(glGetProgramInfoLog, __VA_ARGS__)
#undef glGetProgramiv
#define glGetProgramiv(...) TB_GL_COUNTED(glGetProgramiv, __VA_ARGS__)
#undef glGetShaderInfoLog
#define glGetShaderInfoLog(...) TB_GL_COUNTED(glGetShaderInfoLog, __VA_ARGS__)
#undef glGetShaderiv
#define glGetShaderiv(...) TB_GL_COUNTED(glGetShaderiv, __VA_ARGS__)
#undef glGetString
// Window::Create reads two strings through this macro, so opening a window already moves the
// counter by 2.
#define glGetString(...) TB_GL_COUNTED(glGetString, __VA_ARGS__)
#undef glGetUniformLocation
#define glGetUniformLocation(...) TB_GL_COUNTED(glGetUniformLocation, __VA_ARGS__)
#undef glLinkProgram
#define glLinkProgram(...) TB_GL_COUNTED(glLinkProgram, __VA_ARGS__)
#undef glPixelStorei
#define glPixelStorei(...) TB_GL_COUNTED(glPixelStorei, __VA_ARGS__)
#undef glPolygonOffset
#define glPolygonOffset(...) TB_GL_COUNTED(glPolygonOffset, __VA_ARGS__)
#undef glReadBuffer
#define glReadBuffer(...) TB_GL_COUNTED(glReadBuffer, __VA_ARGS__)
#undef glReadPixels
#define glReadPixels(...) TB_GL_COUNTED(glReadPixels, __VA_ARGS__)
#undef glReleaseShaderCompiler
// Has no parameters, so __VA_ARGS__ is left out and the call becomes
// epoxy_glReleaseShaderCompiler(). glCreateProgram and glGetError reach the same form through an
// empty argument list.
#define glReleaseShaderCompiler() TB_GL_COUNTED(glReleaseShaderCompiler)
#undef glRenderbufferStorage
#define glRenderbufferStorage(...) TB_GL_COUNTED(glRenderbufferStorage, __VA_ARGS__)
#undef glScissor
#define glScissor(...) TB_GL_COUNTED(glScissor, __VA_ARGS__)
#undef glShaderSource
#define glShaderSource(...) TB_GL_COUNTED(glShaderSource, __VA_ARGS__)
#undef glTexImage2D
#define glTexImage2D(...) TB_GL_COUNTED(glTexImage2D, __VA_ARGS__)
#undef glTexParameteri
#define glTexParameteri(...) TB_GL_COUNTED(glTexParameteri, __VA_ARGS__)
#undef glTexSubImage2D
#define glTexSubImage2D(...) TB_GL_COUNTED(glTexSubImage2D, __VA_ARGS__)
#undef glUniform1f
#define glUniform1f(...) TB_GL_COUNTED(glUniform1f, __VA_ARGS__)
#undef glUniform1i
#define glUniform1i(...) TB_GL_COUNTED(glUniform1i, __VA_ARGS__)
#undef glUniform2f
#define glUniform2f(...) TB_GL_COUNTED(glUniform2f, __VA_ARGS__)
#undef glUniform3f
#define glUniform3f(...) TB_GL_COUNTED(glUniform3f, __VA_ARGS__)
#undef glUniform3fv
#define glUniform3fv(...) TB_GL_COUNTED(glUniform3fv, __VA_ARGS__)
#undef glUniform4fv
#define glUniform4fv(...) TB_GL_COUNTED(glUniform4fv, __VA_ARGS__)
#undef glUniformMatrix4fv
// An array of matrices sent in one call adds 1, just as a single matrix does.
#define glUniformMatrix4fv(...) TB_GL_COUNTED(glUniformMatrix4fv, __VA_ARGS__)
#undef glUseProgram
#define glUseProgram(...) TB_GL_COUNTED(glUseProgram, __VA_ARGS__)
#undef glVertexAttribPointer
#define glVertexAttribPointer(...) TB_GL_COUNTED(glVertexAttribPointer, __VA_ARGS__)
#undef glViewport
#define glViewport(...) TB_GL_COUNTED(glViewport, __VA_ARGS__)
#undef glBindBufferRange
// Each #undef and define pair stands alone, so the order of the list has no effect.
#define glBindBufferRange(...) TB_GL_COUNTED(glBindBufferRange, __VA_ARGS__)
#undef glGetUniformBlockIndex
#define glGetUniformBlockIndex(...) TB_GL_COUNTED(glGetUniformBlockIndex, __VA_ARGS__)
#undef glUniformBlockBinding
// A GL function without a pair in this list still works but is not counted. To add one, write both
// lines: without the #undef, the define would clash with epoxy's macro of the same name.
#define glUniformBlockBinding(...) TB_GL_COUNTED(glUniformBlockBinding, __VA_ARGS__)
// clang-format on
