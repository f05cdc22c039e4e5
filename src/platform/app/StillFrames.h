#pragma once
// Whether a frame of the interactive window loop needs drawing. An idle menu would draw the
// same picture at the display's rate, and on a software GL driver each one costs most of a
// core. A frame that no event reached keeps the picture on screen when its UI list, its
// cameras' views and its meshes' places, sizes and colours match that picture's and no
// particles fly (none live, or a paused world): the world still runs every frame, only the
// drawing and the swap are left out. A change seen on a frame that was not drawn is drawn on
// the next.
#include <chrono>
#include <optional>
#include <vector>

#include "platform/render/UiList.h"

namespace tb {

class StillFrames {
public:
    // What a frame showed or would have shown.
    struct Picture {
        const UiList& ui;
        const std::vector<float>& scene;  // the numbers the 3D part is drawn from
        bool particles = false;           // any live
        float timeScale = 1.0f;
        // The world's structure changed during the frame (objects came or went, the scene
        // switched). Some of that happens after the drawing, at the frame's end, so the picture
        // compared here may not be the one drawn: the next frame draws.
        bool restructured = false;
    };

    // Before the world's frame. `events`: the window had any this frame (input, a resize, an
    // uncovered window); `screenshot`: one waits for the next picture.
    bool ShouldDraw(bool events, bool screenshot) const;
    // After the world's frame, and whether it drew.
    void Finished(const Picture& picture, bool drew);
    // The same with the live cameras, meshes and particles and the time scale.
    void FinishedLive(const UiList& ui, bool drew, bool restructured = false);

private:
    UiList m_ui;  // the picture on screen
    std::vector<float> m_scene;
    std::vector<float> m_liveScene;  // kept for its storage
    bool m_drawn = false;            // a picture is on screen
    bool m_changed = false;          // a frame since differs from it
    bool m_moving = true;            // particles fly in a world that runs
};

// How soon the frame after one that drew nothing must start at the latest: when the world's
// next delayed call falls due (`gameSeconds` away, at `timeScale`), so a timed load behind a
// loading screen at rest starts on time rather than up to a frame period late; such a frame
// costs next to nothing. None after a drawn frame (it keeps the display's beat), behind a
// full-screen ad, with time stopped, with no call waiting, or with one due already.
std::optional<std::chrono::steady_clock::duration> StillFrameWake(bool drew, bool suspended, float timeScale,
                                                                  std::optional<double> gameSeconds);

// Same items in the same order, field by field.
bool SameUi(const UiList& a, const UiList& b);

}  // namespace tb
