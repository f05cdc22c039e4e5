/*
 * Turns enum values into fixed words. The texture names also become part of the cache's file
 * names, so changing one makes the cache look for a different file.
 */
#include "platform/render/RenderTypes.h"
#include "platform/render/Material.h"

namespace tb {

const char* ToString(GraphicsApi api) {
    switch (api) {
        case GraphicsApi::None:
            return "none";
        case GraphicsApi::Gl33:
            return "GL 3.3 core";
        case GraphicsApi::Gles30:
            return "GLES 3.0";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "?";
}

const char* ToString(TextureKind kind) {
    switch (kind) {
        case TextureKind::None:
            return "none";
        case TextureKind::Checker:
            return "checker";
        case TextureKind::Noise:
            return "noise";
        case TextureKind::Grass:
            return "grass";
        case TextureKind::Dirt:
            return "dirt";
        case TextureKind::Rock:
            return "rock";
        case TextureKind::Asphalt:
            return "asphalt";
        case TextureKind::Stripes:
            return "stripes";
    }
    return "?";
}

}  // namespace tb
