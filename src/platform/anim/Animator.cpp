#include "platform/anim/Animator.h"

#include "platform/time/Time.h"

namespace tb {

void Animator::Reflect(TypeBuilder<Animator>& t) {
    // Poses settle before the level's own components start, so a parameter they set in
    // their Start blends rather than snaps.
    t.ExecutionOrder(-100);
    t.Field("tracks", &Animator::tracks);
    t.Op("SetTrue", &Animator::SetTrue);
    t.Op("SetFalse", &Animator::SetFalse);
}

void Animator::SetBool(const std::string& name, bool value) {
    m_parameters[name] = value;
    if (!m_started) return;  // Start snaps to it
    // A track that has gone (its object destroyed) is passed over; the others still move.
    for (const Ref<AnimatorTrack>& ref : tracks)
        if (AnimatorTrack* track = ref.get(); track && track->parameter == name) track->Retarget(value);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = m_parameters.find(name);
    return it != m_parameters.end() && it->second;
}

void Animator::Start() {
    m_started = true;
    for (const Ref<AnimatorTrack>& ref : tracks)
        if (AnimatorTrack* track = ref.get()) track->Snap(GetBool(track->parameter));
}

void Animator::Update() {
    const float dt = Time::deltaTime();
    for (const Ref<AnimatorTrack>& ref : tracks)
        if (AnimatorTrack* track = ref.get()) track->Advance(dt);
}

TB_REGISTER_COMPONENT(Animator)

}  // namespace tb
