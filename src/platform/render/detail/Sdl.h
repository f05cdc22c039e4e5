#pragma once
// SDL, kept out of our warning flags.
#pragma GCC system_header
#include <SDL.h>
