// Music and sound: the stored volumes applied at menu start, and the settings OK button.
#include "core/NumberFormat.h"
#include "frontend/BgScript.h"
#include "frontend/MainMenu_UIManager.h"
#include "frontend/Panels.h"
#include "frontend/SfxManager.h"
#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefStore.h"

namespace tb {

namespace {
template <class T>
T& On(const Ref<GameObject>& object) {
    T* c = object->GetComponent<T>();
    if (!c) throw MissingReference(object->Path() + " carries no " + std::string(T::kTypeName));
    return *c;
}
}  // namespace

// Sets the sliders' values without firing their events: a slider change not confirmed with OK
// stays on the music for the rest of the run.
void MainMenu_UIManager::ApplyStoredVolumes() {
    On<AudioSourceComponent>(BgMusic).SetVolume(Prefs::GetFloat("SetMusic"));
    On<AudioSourceComponent>(Sound).SetVolume(Prefs::GetFloat("Sound"));
    On<Slider>(MusicSliderVal).value = Prefs::GetFloat("SetMusic");
    On<Slider>(SoundSliderVal).value = Prefs::GetFloat("Sound");
}

void MainMenu_UIManager::SettingOkButton() {
    SfxManager::PlayClick();
    Prefs::Transaction volumes;
    Prefs::SetFloat("Sound", SfxManager::SfxInstane->volSound);
    Prefs::SetFloat("SetMusic", BgScript::Bginstance->volMusic);
    Log::Write(FormatFloat(Prefs::GetFloat("SetMusic")));
    Log::Write(FormatFloat(Prefs::GetFloat("Sound")));
    Hide(SettingPanel);
    Show(MainMenuPanel);
}

}  // namespace tb
