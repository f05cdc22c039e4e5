/*
 * Stores measured text blocks under the settings that shaped them. Find and Put mark an entry as
 * used; EndFrame drops the unmarked ones, so it belongs after the frame's lookups.
 */
#include "platform/ui/TextLayoutCache.h"

#include <bit>
#include <functional>
#include <utility>

namespace tb {

std::size_t TextLayoutKeyHash::operator()(const TextLayoutKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    auto mix = [&](std::uint32_t v) { h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2); };
    for (float f : {k.fontSize, k.minFontSize, k.pixelsPerUnit, k.width, k.height})
        mix(std::bit_cast<std::uint32_t>(f + 0.0f));  // -0 and +0 compare equal, so hash alike
    mix((k.bold ? 1u : 0u) | (k.wrap ? 2u : 0u) | (k.bestFit ? 4u : 0u));
    return h;
}

// The pointer lasts until EndFrame or Clear erases the entry; adding others does not move it.
const TextBlock* TextLayoutCache::Find(const TextLayoutKey& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return nullptr;
    it->second.used = true;
    return &it->second.block;
}

const TextBlock& TextLayoutCache::Put(TextLayoutKey key, TextBlock block) {
    ++m_builds;
    Entry& e = m_entries[std::move(key)];
    e.block = std::move(block);
    e.used = true;
    return e.block;
}

void TextLayoutCache::EndFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Reads and clears the mark together, so an entry used this frame survives now but needs
        // another use before the next EndFrame.
        if (!std::exchange(it->second.used, false))
            it = m_entries.erase(it);
        else
            ++it;
    }
}

}  // namespace tb
