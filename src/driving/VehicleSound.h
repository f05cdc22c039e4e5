#pragma once
// A vehicle's sound: the engine in two layers with the tyres' squeal (EngineSound), and the thud
// of a blow (ImpactSound). Both follow the player's sound volume (AudioSystem::EffectsVolume).
#include "driving/VehicleSoundMix.h"
#include "platform/audio/scene/AudioSourceComponent.h"
#include "platform/physics/scene/Collider.h"
#include "platform/physics/scene/VehicleController.h"

namespace tb {

// Every frame sets the pitch and volume of the idle and on-load engine loops and of the skid
// loop from the controller's driven-wheel rpm, its throttle and its wheels' sliding.
class EngineSound : public Component {
    TB_COMPONENT_TYPE(EngineSound)
public:
    static void Reflect(TypeBuilder<EngineSound>& t);
    Ref<VehicleController> controller;     // empty: the one on this object
    Ref<AudioSourceComponent> source;      // the idle loop; empty: the one on this object
    Ref<AudioSourceComponent> loadSource;  // the on-load loop; empty: no such layer
    Ref<AudioSourceComponent> skidSource;  // the tyres; empty: no squeal
    EngineSoundSettings settings;
    const EngineVoice& voice() const { return m_voice; }
    void Update() override;

private:
    EngineVoice m_voice;
};

// Plays `clip` on `source` when the vehicle hits something hard enough, louder the harder.
class ImpactSound : public Component {
    TB_COMPONENT_TYPE(ImpactSound)
public:
    static void Reflect(TypeBuilder<ImpactSound>& t);
    Ref<AudioSourceComponent> source;  // empty: the one on this object
    AudioClipAsset clip;
    ImpactSettings settings;
    float minInterval = 0.15f;  // seconds: one crash that bounces is one thud
    void OnCollisionEnter(const Collision& collision) override;

private:
    double m_lastThud = -1.0e9;
};

}  // namespace tb
