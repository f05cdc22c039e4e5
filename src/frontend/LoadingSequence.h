#pragma once
// The loading screen's sequence, shared by the boot loader, the main menu and both level HUDs:
// start a background load, then every frame (or every second frame) move the bar and the
// percentage label until the new scene replaces the old one.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Coroutine.h"
#include "platform/scene/SceneManager.h"

namespace tb {

struct LoadingView {
    std::function<void(float)> setBar;  // empty: the owner has no bar to move
    std::function<void(const std::string&)> setLabel;
};

// Progress 0..0.9 shown as 0..1 of the bar.
float LoadingBarValue(float loadProgress);

// `handle` empty: no scene has the name, and the sequence ends at its first check.
Task RunLoading(std::shared_ptr<AsyncOperation> handle, LoadingView view, int framesBetweenUpdates);
// Starts the background load of `sceneName`, then runs the sequence on it.
Task RunLoading(const std::string& sceneName, LoadingView view, int framesBetweenUpdates);

}  // namespace tb
