/*
 * Drives tracks and signals from one playback time. Play gathers them from the object's active
 * subtree; after that Update, and SetTime while playing, go through Advance, which caps the time
 * at the length, evaluates the tracks, fires the signals reached and then ends playback. m_fired
 * is indexed like the sorted m_signals, so Collect rebuilds both together.
 */
#include "platform/timeline/TimelinePlayer.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace tb {

namespace {
void CollectBelow(GameObject& object, std::vector<TimelineTrack*>& out) {
    // An inactive child drops its whole subtree; activating it during playback adds nothing until
    // the next Collect.
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components())
        if (auto* track = dynamic_cast<TimelineTrack*>(c.get())) out.push_back(track);
    for (const auto& child : object.children()) CollectBelow(*child, out);
}
}  // namespace

void TimelinePlayer::Reflect(TypeBuilder<TimelinePlayer>& t) {
    t.Field("playOnAwake", &TimelinePlayer::playOnAwake);
    t.Field("duration", &TimelinePlayer::duration);
    t.Field("onStopped", &TimelinePlayer::onStopped);
    t.Property<double>(
        "time", [](TimelinePlayer& p) { return p.m_time; }, [](TimelinePlayer& p, double v) { p.SetTime(v); });
    t.Property<bool>("isPlaying", [](TimelinePlayer& p) { return p.m_playing; });
    t.Op("Play", &TimelinePlayer::Play);
    t.Op("Pause", &TimelinePlayer::Pause);
    t.Op("Resume", &TimelinePlayer::Resume);
    t.Op("Stop", &TimelinePlayer::Stop);
    t.Op("SetTime", &TimelinePlayer::SetTimeSeconds);
}

void TimelinePlayer::Collect() {
    std::vector<TimelineTrack*> found;
    CollectBelow(gameObject(), found);
    m_tracks.clear();
    m_signals.clear();
    for (TimelineTrack* track : found) {
        if (auto* s = dynamic_cast<TimelineSignal*>(track))
            m_signals.emplace_back(s);
        else
            m_tracks.emplace_back(track);
    }
    std::stable_sort(m_signals.begin(), m_signals.end(),
                     [](const Ref<TimelineSignal>& a, const Ref<TimelineSignal>& b) { return a->time < b->time; });
    m_fired.assign(m_signals.size(), false);
    m_collected = true;
}

double TimelinePlayer::Length() const {
    if (duration > 0) return duration;
    double longest = 0;
    for (const auto& track : m_tracks)
        if (track) longest = std::max(longest, track->Duration());
    for (const auto& s : m_signals)
        if (s) longest = std::max(longest, s->Duration());
    return longest;
}

void TimelinePlayer::Play() {
    Collect();
    m_time = 0;
    m_playing = true;
    for (const auto& track : m_tracks)
        if (track) track->Begin();
    // Applies the state at 0 and fires signals timed 0 without waiting for Update; a timeline of
    // length 0 also finishes here.
    Advance(0);
}

void TimelinePlayer::Pause() {
    m_playing = false;
}

void TimelinePlayer::Resume() {
    if (!m_collected) {
        Play();
        return;
    }
    // At the end this does nothing, so a finished timeline restarts only through Play.
    if (m_time < Length()) m_playing = true;
}

void TimelinePlayer::Stop() {
    // Finish clears m_playing first, so a Stop after the natural end releases nothing and the
    // tracks keep their last state.
    if (m_playing)
        for (const auto& track : m_tracks)
            if (track) track->Release();
    m_playing = false;
    m_collected = false;
}

void TimelinePlayer::SetTime(double seconds) {
    // With a length of 6, 9 becomes 6; before any Collect only negative values are cut, as no
    // tracks are known yet.
    const double to = std::clamp(seconds, 0.0, m_collected ? Length() : std::max(seconds, 0.0));
    // Going from 5 back to 2 re-arms a signal at 3, while one at exactly 2 stays fired.
    if (to < m_time)
        for (std::size_t i = 0; i < m_signals.size(); ++i)
            if (m_signals[i] && m_signals[i]->time > to) m_fired[i] = false;
    if (m_playing) {
        Advance(to);
    } else {
        m_time = to;
    }
}

void TimelinePlayer::SetTimeSeconds(float seconds) {
    SetTime(static_cast<double>(seconds));
}

void TimelinePlayer::OnEnable() {
    if (playOnAwake) Play();
}

void TimelinePlayer::OnDisable() {
    Stop();
}

void TimelinePlayer::Update() {
    if (m_playing) Advance(m_time + Time::deltaTime());
}

void TimelinePlayer::Advance(double to) {
    const double length = Length();
    m_time = std::min(to, length);
    // A track with a missing target stops alone; the rest of the timeline plays on.
    for (const auto& track : m_tracks)
        if (track) World::Current().Guard(*track, "Evaluate", [&] { track->Evaluate(m_time); });
    FireSignalsUpTo(m_time);
    // Reads m_playing again because a listener may have paused or stopped playback, and onStopped
    // must then stay silent.
    if (m_playing && m_time >= length) Finish();
}

// A signal's listeners may stop this player (deactivating its object, say); plain playback
// would then never reach the later ones, so neither does a jump.
void TimelinePlayer::FireSignalsUpTo(double to) {
    for (std::size_t i = 0; i < m_signals.size() && m_playing; ++i) {
        if (m_fired[i] || !m_signals[i] || m_signals[i]->time > to) continue;
        // Marked before the listeners run, so one that calls SetTime forwards re-enters this loop
        // without firing the same signal twice.
        m_fired[i] = true;
        m_signals[i]->onSignal.Invoke();
    }
}

void TimelinePlayer::Finish() {
    // Cleared before the listeners run, so one that calls Play keeps its new playback.
    m_playing = false;
    onStopped.Invoke();
}

void TimelineSignal::Reflect(TypeBuilder<TimelineSignal>& t) {
    t.Field("time", &TimelineSignal::time);
    t.Field("onSignal", &TimelineSignal::onSignal);
}

TB_REGISTER_COMPONENT(TimelinePlayer)
TB_REGISTER_COMPONENT(TimelineSignal)

}  // namespace tb
