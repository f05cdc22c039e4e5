#pragma once
// The font rasteriser, kept out of our warning flags. Its implementation is compiled once, in
// StbImpl.cpp.
#pragma GCC system_header
#include <stb/stb_truetype.h>
