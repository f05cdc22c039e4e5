/*
 * Polls a background scene load and passes its progress to the owner's callbacks, giving up the
 * frame between polls. The overload taking a name starts the load and hands its handle to the
 * other.
 */
#include "frontend/LoadingSequence.h"

#include <algorithm>

#include "core/NumberFormat.h"

namespace tb {

float LoadingBarValue(float loadProgress) {
    // A progress of 0.45 gives 0.5; anything from 0.9 up fills the bar.
    return std::clamp(loadProgress / 0.9f, 0.0f, 1.0f);
}

Task RunLoading(std::shared_ptr<AsyncOperation> handle, LoadingView view, int framesBetweenUpdates) {
    // The first check runs in the frame the load started.
    while (handle && !handle->isDone()) {
        const float p = LoadingBarValue(handle->progress());
        if (view.setBar) view.setBar(p);
        view.setLabel(FormatLoadingPercent(p));
        // Needs a count of at least 1: with 0 the loop would never yield.
        for (int i = 0; i < framesBetweenUpdates; ++i) co_await Wait::NextFrame();
    }
}

Task RunLoading(const std::string& sceneName, LoadingView view, int framesBetweenUpdates) {
    return RunLoading(SceneManager::Get().LoadSceneAsync(sceneName), std::move(view), framesBetweenUpdates);
}

}  // namespace tb
