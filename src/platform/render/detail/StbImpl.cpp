// The single translation unit that holds the image codecs' code.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "platform/render/detail/Stb.h"
