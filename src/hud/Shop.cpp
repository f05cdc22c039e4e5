/*
 * Starts a coroutine when the player enters the trigger; it picks its outcome from the stored
 * CurrentLevel and licence values. Outside levels 2 and 6 it changes nothing.
 */
#include "hud/Shop.h"

#include "hud/UIManager.h"
#include "platform/log/Log.h"
#include "platform/physics/scene/Collider.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

void Shop::Reflect(TypeBuilder<Shop>& t) {
    t.Field("Particle", &Shop::Particle);
    t.Field("Mission", &Shop::Mission);
    t.Op("LisenceShop", &Shop::LisenceShop);
}

void Shop::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) StartCoroutine(LisenceShop());
}

// The licence check and the particle's hiding happen at once, the panel half a second later. The
// caller awaits the whole task, so its line is logged last.
Task Shop::OpenPanel(const char* enteredLine) {
    UIManager::instance->LicenseCheck(0);
    Particle->SetActive(false);
    co_await Wait::Seconds(0.5);
    // Looked up again: the HUD may have gone during the wait.
    UIManager& hud = *UIManager::instance;
    hud.LicensePanel->SetActive(true);
    hud.TP_Controllers->SetActive(false);
    Log::Write(std::to_string(Prefs::GetInt("Licenses0")) + "    LicenseCheck");
    Mission->SetActive(false);
    Log::Write(enteredLine);
}

Task Shop::LisenceShop() {
    UIManager& hud = *UIManager::instance;
    if (Prefs::GetInt("CurrentLevel") == 6) {
        // Only a stored 1 counts as held; any other value opens the panel and ends here.
        if (Prefs::GetInt("Licenses1") != 1) {
            co_await OpenPanel("Enter2");
            co_return;
        }
        // With the licence held, control runs on to the level 2 test below, which fails for level
        // 6.
        Mission->SetActive(false);
        hud.GetIn->SetActive(true);
        Log::Write("Enter1");
    }
    if (Prefs::GetInt("CurrentLevel") == 2) {
        if (Prefs::GetInt("Licenses0") == 1) {
            hud.LevelComp();
            Log::Write("Enter3");
            co_return;
        }
        co_await OpenPanel("Enter4");
    }
}

TB_REGISTER_COMPONENT(Shop)

}  // namespace tb
