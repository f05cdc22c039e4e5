#pragma once
// The timed level as its HUD sees it: the coins picked up so far, the fuel left and the level
// trees the HUD moves between. The level's controller is one, so the HUD needs none of the level's code.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tb {

class GameObject;

class TimedLevel : public Component {
public:
    // The level being played; its controller keeps this in step with its own registration.
    static inline Ref<TimedLevel> current;

    virtual int CoinsCollected() const = 0;
    // The level's fuel as it burns; an index outside the fuel list throws IndexOutOfRange.
    virtual float FuelLeft() const = 0;
    // The object tree of level `level`; an index outside the level list throws IndexOutOfRange.
    virtual GameObject& LevelRoot(int level) const = 0;
};

}  // namespace tb
