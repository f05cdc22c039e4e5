#pragma once
// The app pauses as a phone pauses it. Behind a full-screen ad the game stands still: its
// clock gives no game time and no physics step (so countdowns and timed sequences wait) and
// its sound pauses, while real time runs on for the ad's own countdown and close button. When
// the window loses the player (focus taken, minimised, the page hidden) the sound pauses too,
// and every live component hears OnApplicationFocus, so a level can open its pause panel.
#include <functional>

namespace tb {

class AudioDevice;
class World;

class AppPause {
public:
    // `adOnShow`: whether a full-screen ad covers the game now.
    AppPause(World& world, AudioDevice& audio, std::function<bool()> adOnShow);
    ~AppPause();
    AppPause(const AppPause&) = delete;
    AppPause& operator=(const AppPause&) = delete;

    // Before every frame: an ad shown during the last frame stops this one's clock, and one
    // closed since lets it run.
    void BeforeFrame();
    // The window's focus as the app has it: the desktop's in a live run, a script's in a
    // scripted one. Only a change is passed on.
    void SetFocus(bool hasFocus);
    bool hasFocus() const { return m_focus; }
    bool behindAd() const { return m_behindAd; }

private:
    void ApplySound();

    World& m_world;
    AudioDevice& m_audio;
    std::function<bool()> m_adOnShow;
    bool m_focus = true;
    bool m_behindAd = false;
};

}  // namespace tb
