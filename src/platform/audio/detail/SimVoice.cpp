/*
 * Playback is not ticked: a position is a base plus the clock time since an anchor, times the
 * pitch. Changing pitch or loop while playing first folds the elapsed part into the base. A
 * one-shot's end is not stored either, so m_state stays Playing and State(now) works out Stopped.
 */
#include "platform/audio/detail/SimVoice.h"

#include <cmath>

namespace tb::detail {

void SimVoice::Play(double now, double length, float pitch, bool loop) {
    m_state = SimState::Playing;
    m_length = length;
    m_pitch = pitch;
    m_loop = loop;
    m_base = 0.0;
    m_anchor = now;
}

void SimVoice::Pause(double now) {
    // Asks State(now) rather than m_state, so a one-shot that has run out cannot be paused and
    // later resumed.
    if (State(now) != SimState::Playing) return;
    m_base = Position(now);
    m_state = SimState::Paused;
}

void SimVoice::Resume(double now) {
    if (m_state != SimState::Paused) return;
    m_anchor = now;
    m_state = SimState::Playing;
}

void SimVoice::SetPitch(double now, float pitch) {
    // Two seconds at pitch 1, then pitch 2: the base becomes 2, so a second later the position is
    // 4, not 6.
    if (m_state == SimState::Playing) {
        m_base = Position(now);
        m_anchor = now;
    }
    m_pitch = pitch;
}

void SimVoice::SetLoop(double now, bool loop) {
    if (m_state == SimState::Playing) {
        m_base = Position(now);
        m_anchor = now;
    }
    m_loop = loop;
}

double SimVoice::Position(double now) const {
    const double raw = m_state == SimState::Playing ? m_base + (now - m_anchor) * m_pitch : m_base;
    if (m_length <= 0.0) return 0.0;
    return m_loop ? std::fmod(raw, m_length) : std::fmin(raw, m_length);
}

SimState SimVoice::State(double now) const {
    if (m_state != SimState::Playing || m_loop) return m_state;
    const double raw = m_base + (now - m_anchor) * m_pitch;
    return raw < m_length ? SimState::Playing : SimState::Stopped;
}

}  // namespace tb::detail
