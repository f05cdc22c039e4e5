#pragma once
// A file written whole or not at all: the pieces go to a file beside `path`, which is then moved
// over it, so a run cut short (or a full disk) never leaves a half-written file under the real
// name for the next run to read.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tb {

// False with `error` saying why, and nothing left beside `path`, when it cannot be written.
bool ReplaceFile(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces, std::string& error);

}  // namespace tb
