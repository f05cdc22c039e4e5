#include <array>
#include <cmath>

#include "Clips.h"

namespace tb::audiogen {
namespace {

constexpr double kBeat = 0.75;  // 80 beats a minute
constexpr int kBars = 4;

struct Chord {
    std::array<int, 3> pad;  // close voicing around middle C
    int root;                // bass
    int fifth;
};

// C, G, Am, F.
constexpr std::array<Chord, kBars> kChords{{
    {{60, 64, 67}, 36, 43},
    {{59, 62, 67}, 43, 38},
    {{60, 64, 69}, 45, 40},
    {{60, 65, 69}, 41, 48},
}};

struct LeadNote {
    double beat;
    double beats;
    int midi;
};

constexpr std::array<LeadNote, 14> kLead{{
    {0, 1.5, 76},
    {1.5, 0.5, 74},
    {2, 1, 72},
    {3, 1, 74},
    {4, 2, 74},
    {6, 1, 71},
    {7, 1, 74},
    {8, 1.5, 76},
    {9.5, 0.5, 79},
    {10, 1, 81},
    {11, 1, 79},
    {12, 1.5, 77},
    {13.5, 0.5, 76},
    {14, 2, 72},
}};

const Timbre kPad{{1.0f, 0.3f, 0.12f, 0.05f, 0.02f, 0.0f}, 0.5, 0.0, 0.8, 0.0, 0.0, 0.003};
const Timbre kBass{{1.0f, 0.45f, 0.18f, 0.08f, 0.03f, 0.0f}, 0.008, 0.9, 0.12, 0.0, 0.0, 0.0};
const Timbre kLeadTone{{1.0f, 0.18f, 0.06f, 0.0f, 0.0f, 0.0f}, 0.05, 1.6, 0.25, 5.0, 0.004, 0.0};

void AddBar(Buffer& out, int rate, int bar) {
    const Chord& chord = kChords[static_cast<std::size_t>(bar)];
    const double start = bar * 4 * kBeat;
    for (int midi : chord.pad) AddNote(out, rate, kPad, {start, 4 * kBeat, double(midi), 0.16f}, true);
    AddNote(out, rate, kBass, {start, 1.4 * kBeat, double(chord.root), 0.55f}, true);
    AddNote(out, rate, kBass, {start + 2 * kBeat, 0.9 * kBeat, double(chord.root), 0.45f}, true);
    AddNote(out, rate, kBass, {start + 3 * kBeat, 0.9 * kBeat, double(chord.fifth), 0.4f}, true);
}

// A quiet echo of the lead, a dotted eighth behind, run round the loop twice so the echoes of
// the last bar land in the first.
void Echo(Buffer& buffer, int rate) {
    const auto delay = static_cast<std::size_t>(0.75 * kBeat * rate);
    const Buffer dry = buffer;
    Buffer wet(buffer.size(), 0.0f);
    for (int lap = 0; lap < 2; ++lap)
        for (std::size_t i = 0; i < wet.size(); ++i)
            wet[i] = 0.3f * (dry[(i + wet.size() - delay) % wet.size()] + wet[(i + wet.size() - delay) % wet.size()]);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] += wet[i];
}

}  // namespace

Clip MakeMusicLoop() {
    Clip clip;
    const auto count = static_cast<std::size_t>(std::lround(kBars * 4 * kBeat * clip.rate));
    clip.samples.assign(count, 0.0f);
    for (int bar = 0; bar < kBars; ++bar) AddBar(clip.samples, clip.rate, bar);
    Buffer lead(count, 0.0f);
    for (const LeadNote& n : kLead)
        AddNote(lead, clip.rate, kLeadTone, {n.beat * kBeat, n.beats * kBeat, double(n.midi), 0.3f}, true);
    Echo(lead, clip.rate);
    for (std::size_t i = 0; i < count; ++i) clip.samples[i] += lead[i];
    LowPass(clip.samples, clip.rate, 5000.0, true);
    Normalize(clip.samples, 0.7f);
    return clip;
}

}  // namespace tb::audiogen
