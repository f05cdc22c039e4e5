#pragma once
// Rasterised glyphs packed into square pages of coverage bytes, on shelves: a page per texture,
// a new page when the last one is full. The top-left corner of every page is solid, so flat
// rectangles can draw from the same texture as the text around them.
//
// CPU only: the renderer uploads each page's changed rows to its texture before drawing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/text/Font.h"

namespace tb {

class GlyphAtlas {
public:
    // A screen's text fits one 512 page (the busiest of ours fills under half of it), at a
    // quarter of a 1024 page's memory; sixteen such pages hold as much as four of 1024 before
    // the atlas starts again.
    explicit GlyphAtlas(int pageSize = 512, int maxPages = 16);

    struct Slot {
        int page = 0;
        glm::ivec2 position{0};  // in the page, pixels
        glm::ivec2 size{0};      // 0 for a glyph with no ink
        glm::ivec2 offset{0};    // from the pen on the baseline, y down
    };
    static std::uint64_t Key(int font, int pixelSize, int glyph);

    const Slot* Find(std::uint64_t key) const;
    // Copies the bitmap into a page. Nothing when it is larger than a page or every page is full
    // (then Overflowed() holds until Clear()).
    const Slot* Add(std::uint64_t key, const Font::Bitmap& bitmap);
    // Forgets every glyph; the pages stay, blank.
    void Clear();
    bool Overflowed() const { return m_overflowed; }

    int PageSize() const { return m_pageSize; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const std::uint8_t* Pixels(int page) const { return m_pages[static_cast<std::size_t>(page)].pixels.data(); }
    // Rows [first, last) of the page changed since the last call; first == last when none did.
    struct Rows {
        int first = 0;
        int last = 0;
    };
    Rows TakeChangedRows(int page);
    // A point in every page's solid corner, in pixels.
    static glm::vec2 SolidPoint() { return {kSolid * 0.5f, kSolid * 0.5f}; }
    std::size_t GlyphCount() const { return m_slots.size(); }

private:
    static constexpr int kSolid = 4;
    static constexpr int kGap = 1;  // blank pixels between glyphs, so filtering never bleeds

    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Page {
        std::vector<std::uint8_t> pixels;
        std::vector<Shelf> shelves;
        int top = 0;  // first row no shelf uses
        Rows changed;
    };

    void Reset(Page& page) const;
    bool Place(Page& page, glm::ivec2 size, glm::ivec2& at) const;

    int m_pageSize;
    int m_maxPages;
    std::vector<Page> m_pages;
    std::unordered_map<std::uint64_t, Slot> m_slots;
    bool m_overflowed = false;
};

}  // namespace tb
