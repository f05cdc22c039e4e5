#pragma once
// Plays the timeline made of the TimelineTrack components on its object and below it, on game
// time (a paused game holds it). With `playOnAwake` it starts from 0 each time its object is
// activated; deactivating the object stops it where it is.
//
// Signals fire once each per playback, in time order (ties in scene order), when playback
// reaches their time; SetTime forwards fires every signal it jumps over, in order, and
// backwards re-arms those after the new time. At the end the tracks hold their last state,
// `isPlaying` drops and `onStopped` fires.
//
//   { "name": "CutScene", "active": false,
//     "components": [ { "type": "TimelinePlayer", "onStopped": [ ... ] } ],
//     "children": [
//       { "name": "Fly", "components": [ { "type": "TransformTrack", "target": "/CutCam",
//           "times": [0, 6], "positions": [[0, 5, -10], [0, 3, 10]], "rotations": [[10, 0, 0], [5, 0, 0]] } ] },
//       { "name": "View", "components": [ { "type": "CameraTrack", "camera": "/CutCam:VirtualCamera",
//           "start": 0, "end": 6 } ] },
//       { "name": "Fade", "components": [ { "type": "FadeTrack", "image": "/Canvas/Fade:Image",
//           "times": [5, 6], "alphas": [0, 1] } ] },
//       { "name": "Done", "components": [ { "type": "TimelineSignal", "time": 6,
//           "onSignal": [ { "target": "/Trigger", "call": "CutScene.Level1Signal" } ] } ] } ] }
#include <vector>

#include "platform/scene/SceneEvent.h"
#include "platform/scene/TypeInfo.h"
#include "platform/timeline/TimelineTrack.h"

namespace tb {

class TimelineSignal;

class TimelinePlayer : public Component {
    TB_COMPONENT_TYPE(TimelinePlayer)
public:
    bool playOnAwake = true;
    double duration = 0;  // 0: the longest track's
    SceneEvent onStopped;

    static void Reflect(TypeBuilder<TimelinePlayer>& t);

    double time() const { return m_time; }
    bool isPlaying() const { return m_playing; }
    double Length() const;

    void Play();   // from the start
    void Pause();  // holds the time; Resume goes on from it
    void Resume();
    void Stop();  // holds the state; the next Play starts over
    // Moves playback to `seconds` (clamped to the length). While playing, the tracks follow at
    // once and the signals passed over fire; reaching the end ends playback.
    void SetTime(double seconds);
    void SetTimeSeconds(float seconds);  // the same, for buttons and scripts

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Collect();
    void Advance(double to);
    void FireSignalsUpTo(double to);
    void Finish();

    std::vector<Ref<TimelineTrack>> m_tracks;
    std::vector<Ref<TimelineSignal>> m_signals;  // in time order
    std::vector<bool> m_fired;
    double m_time = 0;
    bool m_playing = false;
    bool m_collected = false;
};

// A named moment of the timeline: its listeners run when playback reaches `time`.
class TimelineSignal : public TimelineTrack {
    TB_COMPONENT_TYPE(TimelineSignal)
public:
    float time = 0;
    SceneEvent onSignal;
    static void Reflect(TypeBuilder<TimelineSignal>& t);
    double Duration() const override { return time; }
    void Evaluate(double) override {}
};

}  // namespace tb
