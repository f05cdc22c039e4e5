/*
 * Packs glyph bitmaps into square pages of one byte a pixel and remembers by key where each one
 * went. Add tries the pages in order through Place, opens another while the limit allows, copies
 * the pixels and widens the page's changed rows, which TakeChangedRows hands over once. When no
 * page has room it sets m_overflowed, which stays set until Clear. Clear also ends every Slot
 * pointer given out before.
 */
#include "platform/render/text/GlyphAtlas.h"

#include <algorithm>

namespace tb {

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages)
    : m_pageSize(std::max(pageSize, 2 * kSolid)), m_maxPages(std::max(maxPages, 1)) {
    // Flat rectangles draw from the first page's solid corner before any glyph is made.
    Reset(m_pages.emplace_back());
}

std::uint64_t GlyphAtlas::Key(int font, int pixelSize, int glyph) {
    // Font, pixel size and glyph have separate bits: font 1, size 16 and glyph 5 give
    // 0x0001001000000005.
    return (static_cast<std::uint64_t>(font & 0xFF) << 48) | (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) |
           static_cast<std::uint32_t>(glyph);
}

const GlyphAtlas::Slot* GlyphAtlas::Find(std::uint64_t key) const {
    auto it = m_slots.find(key);
    return it != m_slots.end() ? &it->second : nullptr;
}

void GlyphAtlas::Reset(Page& page) const {
    auto side = static_cast<std::size_t>(m_pageSize);
    page.pixels.assign(side * side, 0);
    for (std::size_t y = 0; y < kSolid; ++y) {
        std::fill_n(page.pixels.begin() + static_cast<std::ptrdiff_t>(y * side), kSolid, std::uint8_t{255});
    }
    page.shelves.clear();
    // Shelves start below the solid square, so no glyph can overwrite it.
    page.top = kSolid + kGap;
    // The whole page counts as changed, so the next upload also replaces old glyphs with zeros.
    page.changed = {0, m_pageSize};
}

bool GlyphAtlas::Place(Page& page, glm::ivec2 size, glm::ivec2& at) const {
    // The gap goes to the right of and below each glyph, which keeps linear filtering from picking
    // up a neighbour.
    glm::ivec2 need = size + kGap;
    // The lowest shelf it fits on wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        // For a needed height of 12, a shelf of 14 wins over one of 20 if both have the width
        // left.
        if (shelf.height >= need.y && shelf.x + need.x <= m_pageSize && (!best || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (best == nullptr) {
        if (page.top + need.y > m_pageSize || need.x > m_pageSize) {
            return false;
        }
        page.shelves.push_back({page.top, need.y, 0});
        page.top += need.y;
        best = &page.shelves.back();
    }
    at = {best->x, best->y};
    best->x += need.x;
    return true;
}

const GlyphAtlas::Slot* GlyphAtlas::Add(std::uint64_t key, const Font::Bitmap& bitmap) {
    Slot slot;
    slot.size = bitmap.size;
    slot.offset = bitmap.offset;
    if (bitmap.size.x > 0 && bitmap.size.y > 0) {
        // A glyph too big even for an empty page is refused without setting m_overflowed, as
        // clearing would not make it fit. Past this test, Place on a fresh page cannot fail.
        if (bitmap.size.x + kGap > m_pageSize || bitmap.size.y + kGap > m_pageSize - kSolid - kGap) {
            return nullptr;
        }
        bool placed = false;
        for (std::size_t p = 0; p < m_pages.size() && !placed; ++p) {
            if (Place(m_pages[p], bitmap.size, slot.position)) {
                slot.page = static_cast<int>(p);
                placed = true;
            }
        }
        if (!placed) {
            if (PageCount() == m_maxPages) {
                m_overflowed = true;
                return nullptr;
            }
            Reset(m_pages.emplace_back());
            Place(m_pages.back(), bitmap.size, slot.position);
            slot.page = PageCount() - 1;
        }
        // Taken only now, because emplace_back above may move the pages.
        Page& page = m_pages[static_cast<std::size_t>(slot.page)];
        auto side = static_cast<std::size_t>(m_pageSize);
        for (int y = 0; y < bitmap.size.y; ++y) {
            auto from = bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.size.x;
            std::copy(
                from, from + bitmap.size.x,
                page.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot.position.y + y) * side +
                                                                  static_cast<std::size_t>(slot.position.x)));
        }
        // Equal ends mean nothing is pending; merging with that empty range would stretch it from
        // row 0. Otherwise rows 10 to 20 and a glyph of height 8 at row 30 become 10 to 38.
        if (page.changed.first == page.changed.last) {
            page.changed = {slot.position.y, slot.position.y + bitmap.size.y};
        } else {
            page.changed.first = std::min(page.changed.first, slot.position.y);
            page.changed.last = std::max(page.changed.last, slot.position.y + bitmap.size.y);
        }
    }
    // Empty glyphs are stored too, with size 0, so Find knows them next time and they are not
    // rasterised again.
    return &m_slots.insert_or_assign(key, slot).first->second;
}

void GlyphAtlas::Clear() {
    m_slots.clear();
    // The pages are kept and only blanked, so page numbers and their textures stay usable.
    for (Page& page : m_pages) {
        Reset(page);
    }
    m_overflowed = false;
}

GlyphAtlas::Rows GlyphAtlas::TakeChangedRows(int page) {
    Rows rows = m_pages[static_cast<std::size_t>(page)].changed;
    // Emptied as it is read, so the caller must upload these rows now; the next call will not
    // report them.
    m_pages[static_cast<std::size_t>(page)].changed = {};
    return rows;
}

}  // namespace tb
