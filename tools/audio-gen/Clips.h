#pragma once
// The game's sounds, made from nothing but arithmetic so each run writes the same bytes.
#include "Synth.h"

namespace tb::audiogen {

struct Clip {
    Buffer samples;
    int rate = 22050;
};

// A short, bright UI tick.
Clip MakeClick();
// The menu's track: fifteen seconds, half-time drums, bass, pad and a square lead; loops
// without a seam.
Clip MakeMenuMusic();
// The driving track: four on the floor with sixteenth hats, arpeggios and a saw lead; loops too.
Clip MakeDriveMusic();
// A steady engine note at 60 Hz firing rate; the game raises its pitch with rpm.
Clip MakeEngine();
// The same engine under load: the same firing rate, so one pitch serves both layers, with a
// harsher roar and more upper harmonics.
Clip MakeEngineLoad();
// Tyre squeal over road hiss; half a second that loops.
Clip MakeSkid();
// A body hitting something: a thud, a crunch and a short rattle.
Clip MakeImpact();
// Pickups: two bright notes for a coin, a rising arpeggio for extra time.
Clip MakeCoin();
Clip MakeTimeBonus();

}  // namespace tb::audiogen
