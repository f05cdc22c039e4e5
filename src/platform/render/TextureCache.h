#pragma once
// Procedural textures kept on disk between runs: the noise behind them costs more than the rest
// of a window's start-up, and the pictures never change while their makers stay the same.
//
// A file holds a header (format, kind, size, byte count, checksum) and the RGBA pixels. It is
// used only when all of it checks out and a handful of pixels made afresh match it (so a change
// to a pattern's recipe retires the old file); otherwise the picture is made again and the file
// rewritten, with one log line naming a file that was there but refused.
#include <filesystem>

#include "platform/render/Image.h"
#include "platform/render/Material.h"

namespace tb {

// The picture MakeTexture(kind, size) gives, read from `dir` when it holds a good copy, else
// made and written there. An empty `dir` keeps nothing on disk.
Image LoadOrMakeTexture(TextureKind kind, int size, const std::filesystem::path& dir);

// The file LoadOrMakeTexture keeps the picture in.
std::filesystem::path TextureCacheFile(const std::filesystem::path& dir, TextureKind kind, int size);

}  // namespace tb
