// The single translation unit that holds the image codecs' and the font rasteriser's code.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_TRUETYPE_IMPLEMENTATION
#include "platform/render/detail/Stb.h"
#include "platform/render/detail/StbTrueType.h"
