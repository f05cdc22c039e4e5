#pragma once
// The game's three sounds, made from nothing but arithmetic so each run writes the same bytes.
#include "Synth.h"

namespace tb::audiogen {

struct Clip {
    Buffer samples;
    int rate = 22050;
};

// A short, bright UI tick.
Clip MakeClick();
// Twelve seconds of C - G - Am - F with pad, bass and a soft lead; loops without a seam.
Clip MakeMusicLoop();
// A steady engine note at 60 Hz firing rate; the game raises its pitch with rpm.
Clip MakeEngine();

}  // namespace tb::audiogen
