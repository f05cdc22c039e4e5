#pragma once
// The image codecs, kept out of our warning flags. Their implementation is compiled once, in
// StbImpl.cpp.
#pragma GCC system_header
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
