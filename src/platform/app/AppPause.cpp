/*
 * Folds two pause causes, a covering ad and lost focus, into one sound state; only the ad also
 * suspends the clock.
 */
#include "platform/app/AppPause.h"

#include "platform/audio/AudioDevice.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {

AppPause::AppPause(World& world, AudioDevice& audio, std::function<bool()> adOnShow)
    : m_world(world), m_audio(audio), m_adOnShow(std::move(adOnShow)) {}

AppPause::~AppPause() {
    // Static state outlives this object, so a suspension left on would freeze later game time.
    Time::SetSuspended(false);
    m_audio.SetPaused(false);
}

void AppPause::BeforeFrame() {
    m_behindAd = m_adOnShow && m_adOnShow();
    Time::SetSuspended(m_behindAd);
    ApplySound();
}

void AppPause::SetFocus(bool hasFocus) {
    if (hasFocus == m_focus) return;
    m_focus = hasFocus;
    ApplySound();
    // Sent last, so listeners find the focus flag and sound already updated.
    m_world.SendApplicationFocus(hasFocus);
}

void AppPause::ApplySound() {
    // Needs both causes clear: an ad closing while unfocused leaves the sound paused.
    m_audio.SetPaused(m_behindAd || !m_focus);
}

}  // namespace tb
