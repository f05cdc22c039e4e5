#pragma once
// Label layouts kept from frame to frame: a label is measured again only when something its
// lines depend on changed (its text, sizes, wrap and fit settings, style, box or scale).
// Layouts not asked for in a frame are dropped at its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/ui/UiPainter.h"

namespace tb {

struct TextLayoutKey {
    std::string text;
    float fontSize = 0, minFontSize = 0, pixelsPerUnit = 0, width = 0, height = 0;
    bool bold = false, wrap = false, bestFit = false;
    bool operator==(const TextLayoutKey&) const = default;
};

struct TextLayoutKeyHash {
    std::size_t operator()(const TextLayoutKey& k) const;
};

class TextLayoutCache {
public:
    // The kept layout for `key`, or null; a hit keeps it for this frame.
    const TextBlock* Find(const TextLayoutKey& key);
    const TextBlock& Put(TextLayoutKey key, TextBlock block);
    void EndFrame();
    // The measure changed: every kept size is wrong.
    void Clear() { m_entries.clear(); }

    std::size_t size() const { return m_entries.size(); }
    std::uint64_t builds() const { return m_builds; }

private:
    struct Entry {
        TextBlock block;
        bool used = true;
    };
    std::unordered_map<TextLayoutKey, Entry, TextLayoutKeyHash> m_entries;
    std::uint64_t m_builds = 0;
};

}  // namespace tb
