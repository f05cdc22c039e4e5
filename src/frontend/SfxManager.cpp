#include "frontend/SfxManager.h"

#include "frontend/BgScript.h"
#include "platform/audio/scene/AudioSystem.h"
#include "platform/scene/Errors.h"
#include "platform/ui/Slider.h"

namespace tb {

void SfxManager::Reflect(TypeBuilder<SfxManager>& t) {
    t.ExecutionOrder(kExecutionOrder);
    t.Instance(&SfxInstane);
    t.Field("Audio", &SfxManager::Audio);
    t.Field("Click", &SfxManager::Click);
    t.Field("soundSlider", &SfxManager::soundSlider);
    t.Field("volSound", &SfxManager::volSound);
    t.Op("setSound", &SfxManager::setSound);
}

void SfxManager::Awake() {
    RegisterPersistent(*this, SfxInstane, &SfxManager::soundSlider);
}

// Every frame rather than in setSound: the menu's start applies the stored volume to this source
// directly, and both must reach the other sounds. Early in the frame (the execution order), so
// the sounds read this frame's value.
void SfxManager::Update() {
    if (auto* source = GetComponent<AudioSourceComponent>()) AudioSystem::SetEffectsVolume(source->volume());
}

void SfxManager::setSound() {
    auto* source = GetComponent<AudioSourceComponent>();
    auto* slider = soundSlider->GetComponent<Slider>();
    if (!source || !slider) throw MissingReference("SfxManager needs an AudioSource and a slider on soundSlider");
    source->SetVolume(slider->value);
    volSound = source->volume();
}

void SfxManager::PlayClick() {
    SfxManager& sfx = *SfxInstane;
    sfx.Audio->PlayOneShot(sfx.Click);
}

void SfxManager::PlayShot(const AudioClipAsset& clip) {
    SfxManager* sfx = SfxInstane.get();
    if (!sfx || !sfx->Audio) return;
    sfx->Audio->PlayOneShot(clip);
}

TB_REGISTER_COMPONENT(SfxManager)

}  // namespace tb
