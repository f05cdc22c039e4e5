#pragma once
// GLSL bodies written once for GLSL 3.30 and GLSL ES 3.00; the version line (and ES's
// precision lines) are put in front when a program is built.
namespace tb::detail::shaders {

// The scene and depth programs draw up to this many instances a call, each one entry of the
// "Instances" uniform block (the array size written in both vertex stages).
inline constexpr int kMaxInstances = 128;
inline constexpr unsigned kInstanceBinding = 0;

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace tb::detail::shaders
