#pragma once
// An animation controller with named boolean parameters. Each parameter drives the tracks
// (AnimatorTrack, on the objects they move) that name it; a parameter no track names is
// stored and reads back, and moves nothing. An unknown name reads false.
//
// At its start every track snaps to the pose of its parameter's value (off unless set true
// before); from then on a change blends over the track's blend time, in game time, so it
// stands still while the game is paused. Parameters keep their values while the object is
// inactive; a blend carries on when it is active again.
//
// A swinging door: the hinge sits on the door's left edge and the leaf hangs off it, so
// turning the hinge about Y swings the leaf open.
//
//   { "name": "Door", "position": [0, 0, 20],
//     "components": [ { "type": "Animator", "tracks": ["./Hinge:AnimatorTrack"] } ],
//     "children": [
//       { "name": "Hinge", "position": [-1.5, 0, 0],
//         "components": [ { "type": "AnimatorTrack", "parameter": "Opendoor",
//                           "offRotation": [0, 0, 0], "onRotation": [0, -100, 0],
//                           "blendTime": 1.2 } ],
//         "children": [
//           { "name": "Leaf", "position": [1.5, 1.25, 0],
//             "components": [ { "type": "MeshRenderer", "size": [3, 2.5, 0.1], "color": [0.45, 0.3, 0.2, 1] },
//                             { "type": "BoxCollider", "size": [3, 2.5, 0.1] } ] } ] } ] }
//
// Scene events and scenarios reach a parameter through SetTrue / SetFalse (an operation
// takes one argument); game code calls SetBool.
#include <map>
#include <string>

#include "platform/anim/AnimatorTrack.h"
#include "platform/scene/Array.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace tb {

class Animator : public Component {
    TB_COMPONENT_TYPE(Animator)
public:
    Array<Ref<AnimatorTrack>> tracks;

    static void Reflect(TypeBuilder<Animator>& t);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrue(const std::string& name) { SetBool(name, true); }
    void SetFalse(const std::string& name) { SetBool(name, false); }

    void Start() override;
    void Update() override;

private:
    std::map<std::string, bool, std::less<>> m_parameters;
    bool m_started = false;
};

}  // namespace tb
