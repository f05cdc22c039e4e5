#pragma once
// The keys a fresh install starts with: the unlock-all counter, the rate-us counters and the
// story progress. "TotalNewModeLevel" marks them as stored.
namespace tb {

// Stores them all in one commit when the marker is absent; does nothing afterwards.
void SeedFirstRun();

}  // namespace tb
