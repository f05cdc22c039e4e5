#include "platform/render/detail/TextCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/render/detail/Sdl.h"

namespace tb::detail {
namespace {

constexpr std::uint64_t kStaleFrames = 240;

// The engine's own font folder first (shipped builds), then where Debian's fonts-dejavu-core
// puts them.
std::string FindFont(const std::string& given, const char* file) {
    if (!given.empty()) {
        return given;
    }
    for (const char* dir : {"assets/fonts/", "/usr/share/fonts/truetype/dejavu/"}) {
        std::string path = std::string(dir) + file;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            return path;
        }
    }
    return file;
}

int SizeOf(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 512);
}

}  // namespace

TextCache::TextCache(const std::string& regularFont, const std::string& boldFont)
    : m_paths{FindFont(regularFont, "DejaVuSans.ttf"), FindFont(boldFont, "DejaVuSans-Bold.ttf")} {
    m_ttfInit = TTF_Init() == 0;
    if (!m_ttfInit) {
        Log::Write(fmt::format("text: font engine failed ({}), no text", TTF_GetError()));
    }
}

TextCache::~TextCache() {
    for (auto& [key, entry] : m_entries) {
        glDeleteTextures(1, &entry.texture);
    }
    for (auto& [key, font] : m_fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (m_ttfInit) {
        TTF_Quit();
    }
}

TTF_Font* TextCache::Font(int pixelSize, FontStyle style) {
    int s = style == FontStyle::Bold ? 1 : 0;
    auto [it, fresh] = m_fonts.try_emplace({s, pixelSize}, nullptr);
    if (fresh && m_ttfInit) {
        it->second = TTF_OpenFont(m_paths[s].c_str(), pixelSize);
        if (it->second == nullptr && !m_reported[s]) {
            m_reported[s] = true;
            Log::Write(fmt::format("text: cannot open font {} ({})", m_paths[s], TTF_GetError()));
        }
    }
    return it->second;
}

void TextCache::MakeKey(const std::string& text, int pixelSize, FontStyle style) {
    m_key.clear();
    m_key.push_back(style == FontStyle::Bold ? 'b' : 'r');
    m_key.append(std::to_string(pixelSize));
    m_key.push_back(':');
    m_key.append(text);
}

const TextCache::Entry* TextCache::Get(const std::string& text, float pixelSize, FontStyle style) {
    if (text.empty()) {
        return nullptr;
    }
    int size = SizeOf(pixelSize);
    MakeKey(text, size, style);
    if (auto it = m_entries.find(m_key); it != m_entries.end()) {
        it->second.lastUse = m_frame;
        return &it->second;
    }
    TTF_Font* font = Font(size, style);
    if (font == nullptr) {
        return nullptr;
    }
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (drawn == nullptr) {
        return nullptr;
    }
    // GLES has no BGRA upload: hand GL plain RGBA bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (rgba == nullptr) {
        return nullptr;
    }
    Entry entry{0, {rgba->w, rgba->h}, m_frame};
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &m_entries.emplace(m_key, entry).first->second;
}

glm::vec2 TextCache::Measure(const std::string& text, float pixelSize, FontStyle style) {
    int size = SizeOf(pixelSize);
    TTF_Font* font = Font(size, style);
    if (font == nullptr) {
        return {0.6f * pixelSize * static_cast<float>(text.size()), 1.17f * pixelSize};
    }
    int w = 0;
    int h = TTF_FontHeight(font);
    if (!text.empty()) {
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void TextCache::EndFrame() {
    ++m_frame;
    if (m_frame % 60 != 0) {
        return;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_frame - it->second.lastUse > kStaleFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tb::detail
