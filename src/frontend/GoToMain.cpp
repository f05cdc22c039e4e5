/*
 * Start resets the time scale, delays Corrotine and prepares the target scene in the meantime.
 * Corrotine then hands SceneName to Loading, which runs the shared loading coroutine with this
 * object's slider and label as its view.
 */
#include "frontend/GoToMain.h"

#include "ads/AdManager.h"
#include "frontend/LoadingSequence.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace tb {

void GoToMain::Reflect(TypeBuilder<GoToMain>& t) {
    t.Field("SceneName", &GoToMain::SceneName);
    t.Field("LoadingSlider", &GoToMain::LoadingSlider);
    t.Field("RotateLogo", &GoToMain::RotateLogo);
    t.Field("Speed", &GoToMain::Speed);
    t.Field("Percentage", &GoToMain::Percentage);
    t.Op("Corrotine", &GoToMain::Corrotine);
}

void GoToMain::Start() {
    Time::SetTimeScale(1.0f);
    AdManager::instance->ShowMRec();
    Invoke("Corrotine", kLoadDelay);
    // Tests for the key, not the amount, so a balance spent down to 0 is left alone.
    if (!Prefs::HasKey("Coins")) {
        Prefs::SetInt("Coins", 0);
        Log::Write("COins YOLO");
    }
    // Built while the delay runs, so that the menu is ready when its load starts.
    SceneManager::Get().Prepare(SceneName);
}

void GoToMain::Corrotine() {
    Loading(SceneName);
}

void GoToMain::Loading(const std::string& sceneName) {
    // Both callbacks capture this, so they may run only while this component lives.
    LoadingView view{[this](float p) { LoadingSlider->value = p; },
                     [this](const std::string& s) { Percentage->text = s; }};
    StartCoroutine(RunLoading(sceneName, std::move(view), 1));
}

TB_REGISTER_COMPONENT(GoToMain)

}  // namespace tb
