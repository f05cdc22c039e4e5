// Fonts, text layout and the glyph atlas: everything about text that needs no GL.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/render/text/Font.h"
#include "platform/render/text/GlyphAtlas.h"
#include "platform/render/text/TextLayout.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so no test depends on fonts another one has
// loaded.
class TextTest : public testing::Test {
protected:
    TextFonts fonts{"", ""};

    const Font& Regular() {
        const Font* font = fonts.Get(FontStyle::Regular);
        EXPECT_NE(font, nullptr) << "DejaVu Sans (fonts-dejavu-core) is not installed: "
                                 << fonts.Path(FontStyle::Regular);
        return *font;
    }
};

TEST(NextCodepoint, DecodesUtf8AndReplacesMalformedBytesOneByOne) {
    struct Case {
        std::string text;
        std::vector<char32_t> want;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: without the
    // break, the 5 or the a would become part of the escape.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},  // é
        {"\xE2\x82\xAC"
         "5",
         {0x20AC, '5'}},                  // €5
        {"\xF0\x9F\x9A\x97", {0x1F697}},  // a four-byte character
        {"\x80"
         "a",
         {0xFFFD, 'a'}},                             // a lone continuation byte
        {"\xE2\x82", {0xFFFD, 0xFFFD}},              // cut short at the end
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // an overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a UTF-16 surrogate
        {"\xE2"
         "ab",
         {0xFFFD, 'a', 'b'}},  // a lead byte followed by plain text
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // The loop has no step of its own: NextCodepoint moves `at` forward. It must consume at
        // least one byte even on bad input, or this would never end. For E2 'a' 'b' it replaces
        // just the first byte and then reads both letters.
        for (std::size_t at = 0; at < c.text.size();) {
            got.push_back(NextCodepoint(c.text, at));
        }
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST_F(TextTest, KerningFromTheFontTightensPairs) {
    const Font& font = Regular();
    int a = font.Glyph('A');
    int v = font.Glyph('V');
    // A precondition for the rest: with a font that does not kern this pair, the comparisons below
    // would prove nothing.
    ASSERT_LT(font.Kerning(a, v), 0) << "DejaVu Sans kerns A before V";
    std::vector<PlacedGlyph> placed;
    fonts.Layout("AV", 40, FontStyle::Regular, &placed);
    ASSERT_EQ(placed.size(), 2u);
    // Where the V would start if only the advance of the A counted; kerning must pull it in by
    // more than a pixel.
    float unkerned = static_cast<float>(font.Advance(a)) * font.Scale(40);
    EXPECT_LT(placed[1].x, unkerned - 1.0f);
    EXPECT_LT(fonts.Measure("AV", 40, FontStyle::Regular).x,
              fonts.Measure("A", 40, FontStyle::Regular).x + fonts.Measure("V", 40, FontStyle::Regular).x - 1.0f);
}

TEST_F(TextTest, MeasuredWidthIsWherePlacedGlyphsEnd) {
    const Font& font = Regular();
    for (const char* text : {"Speed 42 km/h", "WAVE", "Coins: 1,250", "i"}) {
        for (float size : {12.0f, 27.6f, 64.0f}) {
            std::vector<PlacedGlyph> placed;
            // Size and placement come from the same call, so the width can be checked against the
            // end of the last glyph.
            TextLine line = fonts.Layout(text, size, FontStyle::Regular, &placed);
            ASSERT_FALSE(placed.empty());
            // Scaled by the rounded pixel size and not the one asked for: at 27.6 the glyphs
            // advance as they do at 28.
            float end = placed.back().x + static_cast<float>(font.Advance(placed.back().glyph)) *
                                              font.Scale(static_cast<float>(line.pixelSize));
            EXPECT_NEAR(line.size.x, end, 0.5f) << text << " at " << size;
            // Measure must agree exactly with Layout, since aligned labels are positioned by one
            // and drawn by the other.
            EXPECT_EQ(fonts.Measure(text, size, FontStyle::Regular), line.size) << text << " at " << size;
            // Rasterised at the whole size drawn, so a label is as wide at 27.6 as at 28.
            EXPECT_EQ(line.pixelSize, static_cast<int>(std::lround(size)));
        }
    }
}

TEST_F(TextTest, BoldIsItsOwnFontAndWider) {
    ASSERT_NE(fonts.Get(FontStyle::Bold), nullptr);
    EXPECT_NE(fonts.Get(FontStyle::Bold), fonts.Get(FontStyle::Regular));
    EXPECT_GT(fonts.Measure("Garage", 30, FontStyle::Bold).x, fonts.Measure("Garage", 30, FontStyle::Regular).x);
}

TEST_F(TextTest, EmptyTextHasNoWidthButALineHeight) {
    glm::vec2 empty = fonts.Measure("", 30, FontStyle::Regular);
    EXPECT_EQ(empty.x, 0.0f);
    // The line height depends on the font and size and not on the characters, so a label that
    // becomes empty keeps its row.
    EXPECT_EQ(empty.y, fonts.Measure("Ag", 30, FontStyle::Regular).y);
    EXPECT_GT(empty.y, 30.0f);
    std::vector<PlacedGlyph> placed;
    fonts.Layout("", 30, FontStyle::Regular, &placed);
    EXPECT_TRUE(placed.empty());
}

TEST_F(TextTest, MissingCharactersTakeTheFontsMissingGlyphBox) {
    const Font& font = Regular();
    // DejaVu Sans has no CJK: both fall back to glyph 0, which has a width of its own.
    EXPECT_EQ(font.Glyph(0x4E2D), 0);
    EXPECT_EQ(font.Glyph(0x6587), 0);
    EXPECT_GT(font.Advance(0), 0);
    glm::vec2 missing = fonts.Measure("\xE4\xB8\xAD", 30, FontStyle::Regular);
    EXPECT_GT(missing.x, 5.0f);
    // Two different characters measure the same because both end up as glyph 0.
    EXPECT_EQ(fonts.Measure("\xE6\x96\x87", 30, FontStyle::Regular), missing);
    EXPECT_FALSE(font.Rasterise(0, 30).coverage.empty()) << "the box is drawn, not left blank";
    // Characters the game shows beyond ASCII are in the font.
    for (char32_t c : {char32_t{0xE9}, char32_t{0x20AC}, char32_t{0xFFFD}}) {
        // If one of these were missing it would silently turn into the box, so glyph 0 counts as a
        // failure here.
        EXPECT_NE(font.Glyph(c), 0) << static_cast<unsigned>(c);
    }
}

TEST_F(TextTest, RasterisedGlyphsSitOnTheBaselineAtTheirSize) {
    const Font& font = Regular();
    Font::Bitmap small = font.Rasterise(font.Glyph('H'), 20);
    Font::Bitmap big = font.Rasterise(font.Glyph('H'), 40);
    // 'H' stands on the baseline: its box ends there, and scales with the size drawn.
    EXPECT_EQ(small.offset.y + small.size.y, 0);
    // Each size is rounded to whole pixels separately, so doubling the size may miss an exact
    // double by a pixel or two.
    EXPECT_NEAR(big.size.y, 2 * small.size.y, 2);
    // One coverage byte for each pixel, with no padding between rows.
    EXPECT_EQ(small.coverage.size(), static_cast<std::size_t>(small.size.x * small.size.y));
    EXPECT_TRUE(font.Rasterise(font.Glyph(' '), 20).coverage.empty());
}

// Gives each test a scratch folder and deletes it with all its contents afterwards. The process id
// in the name keeps test processes running side by side out of each other's files.
class FontFileTest : public testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("tb-font-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(FontFileTest, BadOrMissingFilesAreRefusedNamingTheFile) {
    std::string real;
    {
        std::ifstream in(TextFonts("", "").Path(FontStyle::Regular), std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Makes sure the installed font was really read; otherwise the cut-short copies below would be
    // empty and would test nothing.
    ASSERT_GT(real.size(), 10000u);
    // A table directory pointing past the end of a cut-short copy must not be read.
    const std::pair<std::string, std::string> cases[] = {
        {"missing.ttf", ""},
        {"empty.ttf", "\x01"},
        {"text.ttf", "this is not a font at all, only some words"},
        {"cut.ttf", real.substr(0, 4000)},
        {"header.ttf", real.substr(0, 12)},
    };
    for (const auto& [name, bytes] : cases) {
        fs::path path = dir / name;
        // Empty bytes mean that no file is written, which is how missing.ttf stays missing. That
        // is why empty.ttf carries one byte.
        if (!bytes.empty()) {
            Write(name, bytes);
        }
        std::string error;
        EXPECT_EQ(Font::Load(path.string(), error), nullptr) << name;
        // The message has to contain the path, so that a user can tell which font file was
        // refused.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    // A folder opens like a file here, but has no size to read a font of.
    fs::create_directories(dir / "folder.ttf");
    std::string error;
    EXPECT_EQ(Font::Load((dir / "folder.ttf").string(), error), nullptr);
    EXPECT_NE(error.find("folder.ttf"), std::string::npos) << error;
    error.clear();
    // The complete copy loads from the same folder, so the refusals above are due to the contents
    // and not to the place.
    EXPECT_NE(Font::Load(Write("copy.ttf", real).string(), error), nullptr) << error;
}

TEST_F(FontFileTest, AFontThatCannotOpenMeasuresByGuessAndPlacesNothing) {
    // Each style fails in its own way: the regular file does not exist, and the bold one exists
    // but is no font.
    TextFonts broken((dir / "none.ttf").string(), Write("bad.ttf", "nonsense").string());
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        EXPECT_EQ(broken.Get(style), nullptr);
        std::vector<PlacedGlyph> placed;
        TextLine line = broken.Layout("km/h \xE2\x82\xAC", 20, style, &placed);
        EXPECT_TRUE(placed.empty());
        // Counted in characters and not bytes: the euro sign takes three bytes but counts once, so
        // 8 bytes make 6 characters and 0.6 * 20 * 6 = 72.
        EXPECT_NEAR(line.size.x, 0.6f * 20 * 6, 0.01f) << "six characters";
        EXPECT_GT(line.size.y, 20.0f);
    }
}

TEST_F(TextTest, HeadlessMeasuresWithTheFontsMetrics) {
    auto r = CreateNullRenderer();
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        for (const char* text : {"Play", "Coins 1,250", "WAVE AV", ""}) {
            // Equal to the last bit, so a layout worked out without a window holds for the fonts
            // used here.
            EXPECT_EQ(r->MeasureText(text, 26, style), fonts.Measure(text, 26, style)) << text;
        }
    }
}

// The slots of every page, with the gap each keeps.
void ExpectNoOverlap(const GlyphAtlas& atlas, const std::vector<const GlyphAtlas::Slot*>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const GlyphAtlas::Slot& a = *slots[i];
        // An ASSERT in a helper leaves only the helper, so the calling test goes on after a
        // failure here.
        ASSERT_GE(a.position.x, 0);
        ASSERT_GE(a.position.y, 4) << "the solid corner is not handed out";
        ASSERT_LE(a.position.x + a.size.x, atlas.PageSize());
        ASSERT_LE(a.position.y + a.size.y, atlas.PageSize());
        // Starting at i + 1 compares each pair once and never a slot with itself.
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            const GlyphAtlas::Slot& b = *slots[j];
            if (a.page != b.page) {
                continue;
            }
            // The strict comparison demands at least one free pixel: a slot at x = 0 that is 5
            // wide needs its neighbour at 6 or later, and 5 already counts as touching. Without
            // the gap, filtered sampling could pick up the next glyph's edge.
            bool apart = a.position.x + a.size.x < b.position.x || b.position.x + b.size.x < a.position.x ||
                         a.position.y + a.size.y < b.position.y || b.position.y + b.size.y < a.position.y;
            ASSERT_TRUE(apart) << "slots " << i << " and " << j << " touch on page " << a.page;
        }
    }
}

// Makes a glyph of one even value, so that any pixel read from a page tells which glyph it belongs
// to. The offset stands it on the baseline.
Font::Bitmap Filled(glm::ivec2 size, std::uint8_t value) {
    Font::Bitmap b;
    b.size = size;
    b.offset = {1, -size.y};
    b.coverage.assign(static_cast<std::size_t>(size.x * size.y), value);
    return b;
}

TEST(GlyphAtlas, PacksWithoutOverlapAndPagesWhenFull) {
    GlyphAtlas atlas(64, 3);
    EXPECT_EQ(atlas.PageCount(), 1) << "the first page exists for flat rectangles";
    std::vector<const GlyphAtlas::Slot*> slots;
    std::vector<std::uint8_t> values;
    for (int i = 0; i < 1000; ++i) {
        // Varies the sizes in a repeatable way, 3 to 15 wide and 4 to 14 high; i = 1 gives 10 x 9.
        glm::ivec2 size{3 + (i * 7) % 13, 4 + (i * 5) % 11};
        // The values stay distinct up to i = 245. Three pages of 64 x 64 pixels have room for
        // about 150 glyphs averaging 81 pixels, so the loop breaks off before the byte wraps.
        auto value = static_cast<std::uint8_t>(10 + i);
        const GlyphAtlas::Slot* slot = atlas.Add(GlyphAtlas::Key(0, 20, i), Filled(size, value));
        if (slot == nullptr) {
            break;
        }
        EXPECT_EQ(slot->size, size);
        EXPECT_EQ(slot->offset, glm::ivec2(1, -size.y));
        // The pointers are kept while more glyphs are added, so the atlas must not move its slots
        // as it grows. The Find check further down confirms that they are still the same.
        slots.push_back(slot);
        values.push_back(value);
    }
    EXPECT_EQ(atlas.PageCount(), 3);
    EXPECT_TRUE(atlas.Overflowed()) << "filled all three pages";
    EXPECT_GT(slots.size(), 30u);
    ExpectNoOverlap(atlas, slots);
    // Each glyph's pixels are where its slot says, untouched by the ones packed after it.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const GlyphAtlas::Slot& s = *slots[i];
        const std::uint8_t* page = atlas.Pixels(s.page);
        // Pages are 64 bytes wide, one byte a pixel, row by row. Checking the first and last pixel
        // of a glyph shows whether a later one was written over its corners.
        EXPECT_EQ(page[s.position.y * 64 + s.position.x], values[i]) << i;
        EXPECT_EQ(page[(s.position.y + s.size.y - 1) * 64 + s.position.x + s.size.x - 1], values[i]) << i;
        EXPECT_EQ(atlas.Find(GlyphAtlas::Key(0, 20, static_cast<int>(i))), slots[i]);
    }
    for (int p = 0; p < atlas.PageCount(); ++p) {
        EXPECT_EQ(atlas.Pixels(p)[0], 255) << "solid corner of page " << p;
        // Pixel (3, 3) is the far end of the 4 x 4 solid corner. Every page needs one, so that
        // flat panels can be drawn from whichever page is in use.
        EXPECT_EQ(atlas.Pixels(p)[3 * 64 + 3], 255);
        // The range is half-open, so first < last means there is something to upload. Taking it
        // also resets it, and the next call returns an empty range.
        GlyphAtlas::Rows rows = atlas.TakeChangedRows(p);
        EXPECT_LT(rows.first, rows.last);
        EXPECT_EQ(atlas.TakeChangedRows(p).first, atlas.TakeChangedRows(p).last) << "taken once";
    }

    // Ends the life of the slots collected above; their pointers must not be used from here on.
    atlas.Clear();
    EXPECT_FALSE(atlas.Overflowed());
    EXPECT_EQ(atlas.GlyphCount(), 0u);
    EXPECT_EQ(atlas.Find(GlyphAtlas::Key(0, 20, 0)), nullptr);
    EXPECT_EQ(atlas.Pixels(0)[0], 255);
    // This pixel lies outside the solid corner, so it shows that the old glyphs were wiped from
    // the page and not merely forgotten.
    EXPECT_EQ(atlas.Pixels(0)[10 * 64 + 10], 0);
    EXPECT_NE(atlas.Add(GlyphAtlas::Key(0, 20, 0), Filled({10, 10}, 1)), nullptr);
}

TEST(GlyphAtlas, KeysSeparateFontsSizesAndGlyphs) {
    GlyphAtlas atlas(128);
    // Each later key differs from the first in one part only. If a part were left out of the key,
    // two of them would meet and the count would fall below 4.
    const std::uint64_t keys[] = {GlyphAtlas::Key(0, 20, 5), GlyphAtlas::Key(1, 20, 5), GlyphAtlas::Key(0, 21, 5),
                                  GlyphAtlas::Key(0, 20, 6)};
    for (std::uint64_t key : keys) {
        ASSERT_NE(atlas.Add(key, Filled({5, 5}, 9)), nullptr);
    }
    EXPECT_EQ(atlas.GlyphCount(), 4u);
}

TEST(GlyphAtlas, InklessAndOversizedGlyphs) {
    GlyphAtlas atlas(32);
    Font::Bitmap space;
    space.offset = {0, 0};
    // An inkless glyph gets a slot of size zero, which sets it apart from null, the answer for a
    // glyph that could not be stored.
    const GlyphAtlas::Slot* blank = atlas.Add(GlyphAtlas::Key(0, 20, 3), space);
    ASSERT_NE(blank, nullptr) << "a space is kept, so it is not rasterised again";
    EXPECT_EQ(blank->size, glm::ivec2(0));
    // 40 pixels cannot fit a page of 32 however empty it is, so no new page may be opened for it
    // either.
    EXPECT_EQ(atlas.Add(GlyphAtlas::Key(0, 400, 4), Filled({40, 10}, 1)), nullptr) << "wider than a page";
    EXPECT_EQ(atlas.PageCount(), 1);
    // Overflow reports that the pages are full, which clearing cures. Clearing would not help
    // here, because the glyph would fail again each time.
    EXPECT_FALSE(atlas.Overflowed()) << "one glyph too big for any page is no reason to start over";
}

}  // namespace
}  // namespace tb
