/*
 * Feeds vehicle physics into the sound arithmetic and passes the results to audio sources. The
 * engine part collects its inputs each frame, lets MixEngine advance the remembered revs and load,
 * and sets pitch and volume on up to three sources. The impact part works from collision callbacks
 * and plays single shots, spaced by a minimum interval.
 */
#include "driving/VehicleSound.h"

#include "platform/audio/scene/AudioSystem.h"
#include "platform/physics/scene/Rigidbody.h"
#include "platform/time/Time.h"

namespace tb {

namespace {
// A member of a component's settings struct, settable from the scene like a field of its own.
template <class T, class S>
void Setting(TypeBuilder<T>& t, std::string_view name, S T::*settings, float S::*member) {
    // The accessors capture the two member pointers by value, so they do not depend on this call's
    // parameters.
    t.template Property<float>(
        name, [=](T& c) { return (c.*settings).*member; }, [=](T& c, float v) { (c.*settings).*member = v; });
}
}  // namespace

void EngineSound::Reflect(TypeBuilder<EngineSound>& t) {
    t.Field("controller", &EngineSound::controller);
    t.Field("source", &EngineSound::source);
    t.Field("loadSource", &EngineSound::loadSource);
    t.Field("skidSource", &EngineSound::skidSource);
    Setting(t, "idlePitch", &EngineSound::settings, &EngineSoundSettings::idlePitch);
    Setting(t, "maxPitch", &EngineSound::settings, &EngineSoundSettings::maxPitch);
    Setting(t, "rpmAtMaxPitch", &EngineSound::settings, &EngineSoundSettings::rpmAtMaxPitch);
    Setting(t, "freeRevs", &EngineSound::settings, &EngineSoundSettings::freeRevs);
    Setting(t, "idleVolume", &EngineSound::settings, &EngineSoundSettings::idleVolume);
    Setting(t, "loadVolume", &EngineSound::settings, &EngineSoundSettings::loadVolume);
    Setting(t, "skidVolume", &EngineSound::settings, &EngineSoundSettings::skidVolume);
    Setting(t, "skidFrom", &EngineSound::settings, &EngineSoundSettings::skidFrom);
    Setting(t, "skidFull", &EngineSound::settings, &EngineSoundSettings::skidFull);
    // Given a getter and no setter, since MixEngine works these out.
    t.Property<float>("revs", [](EngineSound& e) { return e.m_voice.revs; });
    t.Property<float>("load", [](EngineSound& e) { return e.m_voice.load; });
}

void EngineSound::Update() {
    if (!controller) controller = Ref<VehicleController>(GetComponent<VehicleController>());
    if (!source) source = Ref<AudioSourceComponent>(GetComponent<AudioSourceComponent>());
    VehicleController& vehicle = *controller;
    EngineInputs in;
    in.wheelRpm = vehicle.drivenWheelRpm();
    in.throttle = vehicle.input() ? vehicle.input()->yAxis : 0.0f;
    in.skidSpeed = vehicle.skidSpeed();
    // A disabled controller silences both engine layers at once, while the revs and load glide
    // down to 0; the skid layer does not look at this flag.
    in.running = vehicle.enabled();
    in.effectsVolume = AudioSystem::EffectsVolume();
    // Call this once a frame, as it moves m_voice on by the frame time. With the default settings,
    // 350 wheel rpm at full throttle aims for revs of 0.5 + 0.35 * 0.5 = 0.675, which settles at a
    // pitch of 0.7 + 1.3 * 0.675, about 1.58.
    const EngineLayers layers = MixEngine(settings, m_voice, in, Time::deltaTime());
    source->SetPitch(layers.pitch);
    source->SetVolume(layers.idleGain);
    if (AudioSourceComponent* load = loadSource.get()) {
        // Same pitch as the idle loop, so the two stay in tune while they crossfade.
        load->SetPitch(layers.pitch);
        load->SetVolume(layers.loadGain);
    }
    if (AudioSourceComponent* skid = skidSource.get()) {
        skid->SetPitch(layers.skidPitch);
        skid->SetVolume(layers.skidGain);
    }
}

void ImpactSound::Reflect(TypeBuilder<ImpactSound>& t) {
    t.Field("source", &ImpactSound::source);
    t.Field("clip", &ImpactSound::clip);
    Setting(t, "minSpeedChange", &ImpactSound::settings, &ImpactSettings::minSpeedChange);
    Setting(t, "fullSpeedChange", &ImpactSound::settings, &ImpactSettings::fullSpeedChange);
    t.Field("minInterval", &ImpactSound::minInterval);
}

void ImpactSound::OnCollisionEnter(const Collision& collision) {
    const Rigidbody* body = GetComponent<Rigidbody>();
    // The mass is a divisor below.
    if (!body || body->mass() <= 0.0f) return;
    // Muted or too soft: no shot at all, so a silent knock takes no voice.
    const float volume = ImpactVolume(settings, collision.impulse / body->mass()) * AudioSystem::EffectsVolume();
    const double now = Time::time();
    if (volume <= 0.0f || now - m_lastThud < minInterval) return;
    if (!source) source = Ref<AudioSourceComponent>(GetComponent<AudioSourceComponent>());
    // Set just for thuds that get this far, so a soft or muted knock does not hold back the next
    // loud one. The far negative start value lets the first blow through.
    m_lastThud = now;
    source->PlayOneShot(clip, volume);
}

TB_REGISTER_COMPONENT(EngineSound)
TB_REGISTER_COMPONENT(ImpactSound)

}  // namespace tb
