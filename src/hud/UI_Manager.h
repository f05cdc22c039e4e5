#pragma once
// The timed level's HUD: countdown and fuel labels, win and lose panels with the coin tally,
// the double-coins offer, pause, and the moves to the next level, a retry or home.
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tb {

class UI_Manager : public Component {
    TB_COMPONENT_TYPE(UI_Manager)
public:
    static inline Ref<UI_Manager> instance;

    Ref<GameObject> WinPanel, LosePanel, Pause, Controls;
    Ref<Text> TimerText, FuelText;
    Ref<GameObject> LoadingPanel;
    Ref<Slider> LoadingSlider;
    Ref<Text> Percentage;
    Ref<GameObject> RotateIcon;
    Ref<Text> TotalCoinsCollected;
    Ref<GameObject> DoubleCoinsUI;

    static void Reflect(TypeBuilder<UI_Manager>& t);
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

    void WinPanelFunc();
    void LosePanelFunc();
    void DoubleCoinsWithAd();
    void DoubleCoins();
    void NextButton();
    void ResetButton();
    void HomeButton();
    void PauseButton();
    void ResumeButton();

private:
    void Loading(const std::string& sceneName);
    static void Click();
};

}  // namespace tb
