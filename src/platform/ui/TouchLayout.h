#pragma once
// Ready-made thumb layouts for a phone held sideways, built in code on a canvas of their own
// (1920x1080 reference, matched to the height, so a control keeps its physical size on any
// landscape phone). Every control is at least 170 units (about 14 mm on a 6-inch 1080p
// phone); a look area fills the screen under them.
//
// Driving:  steer left / right (bottom-left), throttle and reverse pedals (bottom-right),
//           brake (Space), all-wheel drive (Q) and anti-lock (E) switches (tapped keys), reset
//           (R), interact ("cfJ09").
// Walking:  a floating walk stick (bottom-left), interact, and the look area.
#include <string>

namespace tb {

class GameObject;

struct TouchLayoutOptions {
    int sortingOrder = 50;
    bool lookArea = true;
    bool steeringStick = false;  // a horizontal stick instead of the two steering buttons
};

GameObject& CreateDrivingControls(GameObject* parent = nullptr, const TouchLayoutOptions& options = {});
GameObject& CreateWalkingControls(GameObject* parent = nullptr, const TouchLayoutOptions& options = {});

}  // namespace tb
