/*
 * Runs a story level's cut-scene hand-over. The trigger picks a cut-scene by the stored
 * "CurrentLevel" and switches off what the player must not use meanwhile; the signal methods
 * switch it back on and swap mission for NextMission. Two timed coroutines do the same hand-over
 * by waiting fixed times instead of for signals.
 */
#include "cutscenes/CutScene.h"

#include "platform/physics/scene/Collider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/rig/ThirdPersonCamera.h"
#include "platform/time/Time.h"

namespace tb {

void CutScene::Reflect(TypeBuilder<CutScene>& t) {
    t.Field("mission", &CutScene::mission);
    t.Field("Particle", &CutScene::Particle);
    t.Field("CutScene01", &CutScene::CutScene01);
    t.Field("NextMission", &CutScene::NextMission);
    t.Field("img", &CutScene::img);
    t.Field("MainCameraTPS", &CutScene::MainCameraTPS);
    t.Field("ControlPlayer", &CutScene::ControlPlayer);
    t.Field("CutScenePlayer", &CutScene::CutScenePlayer);
    t.Field("PositionChange", &CutScene::PositionChange);
    t.Field("TP_Controls", &CutScene::TP_Controls);
    t.Op("Level1StartSignal", &CutScene::Level1StartSignal);
    t.Op("Level1Signal", &CutScene::Level1Signal);
    t.Op("Level3Signal", &CutScene::Level3Signal);
    t.Op("CutSceneLevel1", &CutScene::CutSceneLevel1);
    t.Op("CutSceneLevel3", &CutScene::CutSceneLevel3);
    t.Op("FadeImage", &CutScene::FadeImage);
}

void CutScene::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    Particle->SetActive(false);
    // The stored level is the array index, so CutScene01 needs an entry for every level that uses
    // this trigger.
    CutScene01[Prefs::GetInt("CurrentLevel")]->SetActive(true);
    if (Prefs::GetInt("CurrentLevel") == 0) TP_Controls->SetActive(false);
    // Levels count from 0: index 0 loses only the controls, index 2 the character as well, and
    // other levels keep both.
    if (Prefs::GetInt("CurrentLevel") == 2) {
        TP_Controls->SetActive(false);
        ControlPlayer->SetActive(false);
    }
}

void CutScene::SetPlayerCamera(bool on) {
    MainCameraTPS->GetComponent<ThirdPersonCamera>()->SetEnabled(on);
}

void CutScene::Level1StartSignal() {
    SetPlayerCamera(false);
}

void CutScene::Level1Signal() {
    TP_Controls->SetActive(true);
    mission->SetActive(false);
    NextMission->SetActive(true);
    SetPlayerCamera(true);
}

void CutScene::PlacePlayer() {
    ControlPlayer->transform().SetPosition(PositionChange->transform().position());
    ControlPlayer->transform().SetRotation(PositionChange->transform().rotation());
}

Task CutScene::Level3Signal() {
    // The character is moved first and switched on two seconds later, so it is already at
    // PositionChange when it appears.
    PlacePlayer();
    co_await Wait::Seconds(2.0);
    ControlPlayer->SetActive(true);
    TP_Controls->SetActive(true);
    NextMission->SetActive(true);
    mission->SetActive(false);
}

Task CutScene::CutSceneLevel1() {
    TP_Controls->SetActive(false);
    co_await Wait::Seconds(25.0);
    TP_Controls->SetActive(true);
    mission->SetActive(false);
    NextMission->SetActive(true);
}

Task CutScene::CutSceneLevel3() {
    TP_Controls->SetActive(false);
    ControlPlayer->SetActive(false);
    co_await Wait::Seconds(34.5);
    // Awaiting the signal's own task adds its two-second wait, so control returns about 36.5 s
    // after the start.
    co_await Level3Signal();
}

// White, one second of game time: clearing from opaque, or the other way.
Task CutScene::FadeImage(bool fadeAway) {
    float alpha = fadeAway ? 1.0f : 0.0f;
    for (;;) {
        img->color = Color(1.0f, 1.0f, 1.0f, alpha);
        co_await Wait::NextFrame();
        alpha += fadeAway ? -Time::deltaTime() : Time::deltaTime();
        // Tested before the next colour is set, so the image keeps the last alpha within 0 to 1:
        // clearing with 0.4 s frames shows 1, 0.6, 0.2 and stays at 0.2.
        if (alpha < 0.0f || alpha > 1.0f) co_return;
    }
}

TB_REGISTER_COMPONENT(CutScene)

}  // namespace tb
