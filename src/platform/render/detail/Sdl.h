#pragma once
// SDL and SDL_ttf, kept out of our warning flags.
#pragma GCC system_header
#include <SDL.h>
#include <SDL_ttf.h>
