#pragma once
// The graphics quality settings in the preference store, under keys of the engine's own:
//   "GfxShadows" int 1 on, 0 off (absent: on)
//   "GfxScale"   float, the 3D view's resolution scale: 1, 0.75 or 0.5 (absent: 1)
//   "GfxMsaa"    int, samples per pixel: 0 (off), 2 or 4 (absent: the renderer's choice)
// Read once as the app starts and stored by the settings panel's graphics row.
#include "platform/render/RenderTypes.h"

namespace tb {

inline constexpr const char* kShadowsKey = "GfxShadows";
inline constexpr const char* kScaleKey = "GfxScale";
inline constexpr const char* kMsaaKey = "GfxMsaa";

// A stored value outside the choices falls back to its default, with one log line naming the
// key and the value; nothing is written back.
GraphicsQuality LoadGraphicsQuality();
void StoreGraphicsQuality(const GraphicsQuality& quality);

// The choices the graphics row steps through, each after the last back to the first.
float NextScale(float scale);
int NextMsaa(int samples);

}  // namespace tb
