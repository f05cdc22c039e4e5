#pragma once
// The boot loader: shows the medium rectangle, seeds the coin balance on a fresh install and,
// 0.2 seconds later, loads the main menu behind the loading bar and percentage.
//
// The boot scene can be entered from a paused level (the timed mode's win panel sets the
// game-time scale to 0 and then returns here), and the delayed call counts game time, so the
// boot loader sets the scale back to 1 first: nothing after boot wants a paused game.
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tb {

class GoToMain : public Component {
    TB_COMPONENT_TYPE(GoToMain)
public:
    static constexpr double kLoadDelay = 0.2;

    std::string SceneName;
    Ref<Slider> LoadingSlider;
    Ref<GameObject> RotateLogo;  // scene dressing; no code moves it
    int Speed = 0;               // read by nothing
    Ref<Text> Percentage;

    static void Reflect(TypeBuilder<GoToMain>& t);
    void Start() override;

    void Corrotine();
    void Loading(const std::string& sceneName);
};

}  // namespace tb
