#pragma once
// Desktop keys onto the input layer's names: arrows or WASD for the axes, Space, Q, E, R,
// and F for the interaction button.
#include "platform/input/Input.h"

namespace tb {

// Reads SDL's keyboard state; call once a frame, before the frame runs, while a window is open.
void FeedKeyboard(InputFeed& feed);

}  // namespace tb
