#pragma once
// A menu move from a pad or the keyboard, for the UI's focus.

namespace tb {

// What the UI is asked to do; y grows down the screen, as on the stick.
enum class NavMove { Up, Down, Left, Right, Submit, Back };

}  // namespace tb
