#pragma once
// A trigger volume that clears a full-screen black image over one second of game time when
// the player walks in.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UiImage.h"

namespace tb {

class Fading : public Component {
    TB_COMPONENT_TYPE(Fading)
public:
    Ref<UiImage> img;
    static void Reflect(TypeBuilder<Fading>& t);
    void OnTriggerEnter(Collider& other) override;

private:
    Task FadeOut();
};

// Black at `alpha`, lowered by each frame's game time until it would go below 0; the last
// colour set is the last alpha that was not negative.
Task FadeImageAway(Ref<UiImage> img);

}  // namespace tb
