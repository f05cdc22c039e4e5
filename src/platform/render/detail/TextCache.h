#pragma once
// Text as GL textures: one texture per (string, size, style), made with SDL_ttf and kept while
// it is drawn; strings not drawn for a while are dropped.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "platform/render/UiList.h"
#include "platform/render/detail/Gl.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace tb::detail {

class TextCache {
public:
    TextCache(const std::string& regularFont, const std::string& boldFont);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    struct Entry {
        GLuint texture = 0;
        glm::ivec2 size{0};
        std::uint64_t lastUse = 0;
    };

    // Nothing for empty text or when no font could be opened.
    const Entry* Get(const std::string& text, float pixelSize, FontStyle style);
    glm::vec2 Measure(const std::string& text, float pixelSize, FontStyle style);
    // Once a frame: ages entries and drops stale ones.
    void EndFrame();
    std::size_t Size() const { return m_entries.size(); }

private:
    TTF_Font* Font(int pixelSize, FontStyle style);
    void MakeKey(const std::string& text, int pixelSize, FontStyle style);

    std::string m_paths[2];
    bool m_ttfInit = false;
    bool m_reported[2] = {false, false};
    std::map<std::pair<int, int>, TTF_Font*> m_fonts;  // (style, size)
    std::unordered_map<std::string, Entry> m_entries;
    std::string m_key;  // reused so lookups of known strings allocate nothing
    std::uint64_t m_frame = 0;
};

}  // namespace tb::detail
