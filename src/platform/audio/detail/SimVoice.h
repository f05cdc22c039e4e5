#pragma once
// Playback without a device: a position that moves with the engine clock at the voice's pitch,
// so a headless run still sees a one-shot end and a loop keep going.
namespace tb::detail {

enum class SimState { Stopped, Playing, Paused };

class SimVoice {
public:
    // `length` is the clip's length at pitch 1, in seconds.
    void Play(double now, double length, float pitch, bool loop);
    void Stop() { m_state = SimState::Stopped; }
    void Pause(double now);
    void Resume(double now);
    void SetPitch(double now, float pitch);
    void SetLoop(double now, bool loop);

    SimState State(double now) const;
    double Position(double now) const;

private:
    SimState m_state = SimState::Stopped;
    double m_length = 0.0;
    bool m_loop = false;
    float m_pitch = 1.0f;
    // Position at `m_anchor` on the clock.
    double m_base = 0.0;
    double m_anchor = 0.0;
};

}  // namespace tb::detail
