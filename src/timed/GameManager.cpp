#include "timed/GameManager.h"

#include "core/GameConfigration.h"
#include "core/NumberFormat.h"
#include "frontend/MainMenu_UIManager.h"
#include "hud/UI_Manager.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace tb {

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
    t.Instance(&GameManager::instance);
    t.ExecutionOrder(-50);  // registered before the level's other components start
    t.Field("CameraRig", &GameManager::CameraRig);
    t.Field("TargetJeepsForCam", &GameManager::TargetJeepsForCam);
    t.Field("Jeeps", &GameManager::Jeeps);
    t.Field("Levels", &GameManager::Levels);
    t.Field("CoinsInLevel", &GameManager::CoinsInLevel);
    t.Field("MarkerHudSystem", &GameManager::MarkerHudSystem);
    t.Field("Fuel", &GameManager::Fuel);
    t.Field("LevelsTimer", &GameManager::LevelsTimer);
}

int GameManager::Level() {
    return GameConfigration::GetCurrentLevel();
}
int GameManager::Vehicle() {
    return MainMenu_UIManager::number;
}

void GameManager::Awake() {
    if (instance && instance.get() != this) {
        // A second controller removes the first; it takes over once that one is gone.
        Log::Write("GameManager: a second level controller replaced the first");
        GameObject::Destroy(*instance);
        m_replacedAnother = true;
        return;
    }
    Register();
}

// The HUD reads the level through TimedLevel, so it follows whichever controller is registered.
void GameManager::Register() {
    instance = Ref<GameManager>(this);
    TimedLevel::current = instance;
}

// The one it replaced goes at the end of the frame, so when both came with the same scene it
// is still there at this Start; the newcomer then takes over in its first Update after.
void GameManager::TakeOverIfFree() {
    if (m_replacedAnother && !instance) Register();
}

void GameManager::Start() {
    TakeOverIfFree();
    const int v = Vehicle();
    Jeeps[v]->SetActive(true);
    Levels[Level()]->SetActive(true);
    MarkerHudSystem->GetComponent<NavigationHud>()->SetPlayer(Jeeps[v].get());
    CameraRig->SetFollow(Jeeps[v].get());
    CameraRig->SetLookAt(TargetJeepsForCam[v].get());
}

void GameManager::Update() {
    TakeOverIfFree();
    float& remaining = LevelsTimer[Level()];
    if (!(remaining > 0)) {
        UI_Manager::instance->LosePanelFunc();
        return;
    }
    remaining -= Time::deltaTime();
    UI_Manager::instance->TimerText->text =
        m_timerText.Get(remaining, [](float r) { return "TIMER:  " + FormatCountdown(r); });
}

void LevelManagement::Reflect(TypeBuilder<LevelManagement>& t) {
    t.Field("Fuel", &LevelManagement::Fuel);
    t.Field("InitialPosition", &LevelManagement::InitialPosition);
}

void LevelManagement::Start() {
    GameObject& v = *GameManager::instance->Jeeps[GameManager::Vehicle()];
    const Transform& start = InitialPosition[0]->transform();
    v.transform().SetPosition(start.position());
    v.transform().SetRotation(start.rotation());
}

TB_REGISTER_COMPONENT(GameManager)
TB_REGISTER_COMPONENT(LevelManagement)

}  // namespace tb
