#pragma once
// SDL's audio and file helpers, kept out of our warning flags.
#pragma GCC system_header
#include <SDL.h>
