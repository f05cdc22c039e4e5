#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "Clips.h"
#include "Drums.h"

namespace tb::audiogen {
namespace {

constexpr int kStepsPerBar = 16;

struct Chord {
    std::array<int, 3> pad;  // close voicing around middle C
    int root;                // bass, second octave
};

struct LeadNote {
    double beat;
    double beats;
    int midi;
};

// One bar's drums and bass as 16 steps: 'x' a hit, 'o' an open hat, 'a' an accented hat; for the
// bass 'r' the root, 'f' the fifth, 'o' the octave, '.' rest.
struct Groove {
    std::string_view kick, snare, hat, bass;
};

struct Song {
    double bpm;
    std::vector<Chord> chords;  // one a bar; the song is this many bars long
    std::vector<LeadNote> lead;
    Groove groove;
    Timbre leadTone;
    float leadGain;
    bool arpeggio;  // sixteenth-note broken chords an octave up
    std::uint32_t seed;
};

const Timbre kPad{{1.0f, 0.45f, 0.28f, 0.18f, 0.1f, 0.06f}, 0.35, 0.0, 0.5, 0.0, 0.0, 0.004};
const Timbre kBass{{1.0f, 0.6f, 0.3f, 0.2f, 0.1f, 0.05f}, 0.005, 0.5, 0.05, 0.0, 0.0, 0.0};
const Timbre kPluck{{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f}, 0.003, 0.12, 0.05, 0.0, 0.0, 0.0};
// Saw-like: every harmonic at 1/n, bright enough to sit over the pad.
const Timbre kSawLead{{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f}, 0.02, 0.9, 0.12, 5.5, 0.005, 0.006};
// Square-like: odd harmonics, for the calmer menu tune.
const Timbre kSquareLead{{1.0f, 0.05f, 0.33f, 0.04f, 0.2f, 0.03f}, 0.03, 1.2, 0.2, 5.0, 0.004, 0.0};

const Chord kC{{60, 64, 67}, 36};
const Chord kAm{{57, 60, 64}, 45};
const Chord kF{{57, 60, 65}, 41};
const Chord kG{{55, 59, 62}, 43};
const Chord kEm{{55, 59, 64}, 40};

// Calm, half-time: C Am F G twice, the tune answering itself in the second half.
Song MenuSong() {
    return Song{
        128.0,
        {kC, kAm, kF, kG, kC, kAm, kF, kG},
        {{0, 1.5, 76},    {1.5, 0.5, 74}, {2, 2, 72},  {4, 1, 72},  {5, 1, 74},  {6, 2, 76},
         {8, 1.5, 77},    {9.5, 0.5, 76}, {10, 1, 74}, {11, 1, 72}, {12, 3, 74}, {16, 1.5, 76},
         {17.5, 0.5, 79}, {18, 2, 81},    {20, 1, 79}, {21, 1, 76}, {22, 2, 72}, {24, 1.5, 77},
         {25.5, 0.5, 76}, {26, 1, 74},    {27, 1, 71}, {28, 4, 72}},
        {"x.........x.....", "........x.......", "..x...x...x...o.", "r.....r...f...o."},
        kSquareLead,
        0.22f,
        false,
        101,
    };
}

// Driving: four on the floor with sixteenth hats, Am F C G with a running lead.
Song DriveSong() {
    return Song{
        140.0,
        {kAm, kF, kC, kG, kAm, kF, kC, kEm},
        {{0, 0.5, 76},   {0.5, 0.5, 72}, {1, 0.5, 69},   {1.5, 0.5, 72},  {2, 1, 76},    {3, 1, 77},
         {4, 0.5, 77},   {4.5, 0.5, 72}, {5, 0.5, 69},   {5.5, 0.5, 72},  {6, 2, 76},    {8, 0.5, 79},
         {8.5, 0.5, 76}, {9, 0.5, 72},   {9.5, 0.5, 76}, {10, 1, 79},     {11, 1, 81},   {12, 1, 79},
         {13, 1, 77},    {14, 2, 74},    {16, 0.5, 76},  {16.5, 0.5, 72}, {17, 0.5, 69}, {17.5, 0.5, 72},
         {18, 1, 76},    {19, 1, 77},    {20, 0.5, 77},  {20.5, 0.5, 81}, {21, 0.5, 84}, {21.5, 0.5, 81},
         {22, 2, 77},    {24, 1, 79},    {25, 1, 76},    {26, 1, 72},     {27, 1, 79},   {28, 2, 76},
         {30, 1, 74},    {31, 1, 71}},
        {"x...x...x...x...", "....x.......x..x", "xxaxxxaxxxaxxxao", "r.r.rr.rr.o.f.r."},
        kSawLead,
        0.2f,
        true,
        202,
    };
}

int BassNote(char step, const Chord& chord) {
    switch (step) {
        case 'f':
            return chord.root + 7;
        case 'o':
            return chord.root + 12;
        default:
            return chord.root;
    }
}

void AddGrooveBar(Buffer& out, int rate, const Song& song, int bar, std::uint32_t& seed) {
    const double step = 60.0 / song.bpm / 4.0;
    const double barStart = bar * kStepsPerBar * step;
    const Chord& chord = song.chords[static_cast<std::size_t>(bar)];
    const Groove& g = song.groove;
    for (int s = 0; s < kStepsPerBar; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const double t = barStart + s * step;
        if (g.kick[i] == 'x') AddKick(out, rate, t, 0.8f);
        if (g.snare[i] == 'x') AddSnare(out, rate, t, s % 4 == 0 ? 0.5f : 0.25f, ++seed);
        if (g.hat[i] != '.') AddHat(out, rate, t, g.hat[i] == 'x' ? 0.34f : 0.5f, g.hat[i] == 'o', ++seed);
        if (g.bass[i] != '.') {
            std::size_t length = 1;
            while (i + length < kStepsPerBar && g.bass[i + length] == '.') ++length;
            const Note note{t, 0.85 * double(length) * step, double(BassNote(g.bass[i], chord)), 0.5f};
            AddNote(out, rate, kBass, note, true);
        }
        if (song.arpeggio) {
            const int midi = chord.pad[i % 3] + 12 + (s % 8 >= 6 ? 12 : 0);
            AddNote(out, rate, kPluck, {t, 0.5 * step, double(midi), 0.07f}, true);
        }
    }
    for (int midi : chord.pad)
        AddNote(out, rate, kPad, {barStart, kStepsPerBar * step - 0.2, double(midi), 0.07f}, true);
}

Clip Render(const Song& song) {
    Clip clip;
    const double beat = 60.0 / song.bpm;
    const auto bars = static_cast<int>(song.chords.size());
    const auto count = static_cast<std::size_t>(std::lround(bars * 4 * beat * clip.rate));
    clip.samples.assign(count, 0.0f);
    std::uint32_t seed = song.seed;
    for (int bar = 0; bar < bars; ++bar) AddGrooveBar(clip.samples, clip.rate, song, bar, seed);
    for (const LeadNote& n : song.lead)
        AddNote(clip.samples, clip.rate, song.leadTone, {n.beat * beat, n.beats * beat, double(n.midi), song.leadGain},
                true);
    Normalize(clip.samples, 0.8f);
    return clip;
}

}  // namespace

Clip MakeMenuMusic() {
    return Render(MenuSong());
}

Clip MakeDriveMusic() {
    return Render(DriveSong());
}

}  // namespace tb::audiogen
