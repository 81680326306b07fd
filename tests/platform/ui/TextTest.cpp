#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace mt::ui::test {
namespace {

// The demo's caption in every script the game ships.
const std::vector<std::string> kScripts = {"Mossy Trail", "Лесная тропа", "林间小路", "森の小道", "숲길", "Lesní stezka"};

TEST(FontTest, EveryCharacterOfEveryScriptHasARealGlyph) {
    auto font = Font::Default();
    ASSERT_EQ(font->faceCount(), 2u) << "Noto Sans and WenQuanYi Micro Hei must both be installed";
    EXPECT_NE(font->faceName(0).find("Noto Sans"), std::string::npos) << font->faceName(0);
    EXPECT_NE(font->faceName(1).find("WenQuanYi"), std::string::npos) << font->faceName(1);

    for (const std::string& s : kScripts) {
        for (char32_t c : DecodeUtf8(s)) {
            const int face = font->FaceFor(c);
            EXPECT_GE(face, 0) << s << ": U+" << std::hex << unsigned(c);
            // Latin and Cyrillic come from Noto Sans, the rest from the CJK face behind it.
            const bool cjk = c >= 0x3000;
            if (face >= 0) {
                EXPECT_EQ(face, cjk ? 1 : 0) << s << ": U+" << std::hex << unsigned(c);
            }
            const Glyph& g = font->GetGlyph(c, 40);
            EXPECT_FALSE(g.missing);
            if (c != U' ') {
                EXPECT_GT(g.size.x * g.size.y, 0) << "U+" << std::hex << unsigned(c);
            }
        }
        const TextLayout l = Text::Layout(s, *font, 40, 1.0f, {{0, 0}, {2000, 100}}, TextAnchor::UpperLeft,
                                          HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1.0f);
        EXPECT_EQ(l.missingGlyphs, 0) << s;
        EXPECT_EQ(l.lines, std::vector<std::string>{s});
    }

    // The CJK-first font draws the same text; a private-use character has no glyph anywhere.
    EXPECT_EQ(Font::DefaultCJK()->FaceFor(U'森'), 0);
    EXPECT_EQ(Font::DefaultCJK()->FaceFor(U'Л'), 0) << "WenQuanYi Micro Hei covers Cyrillic itself";
    EXPECT_EQ(font->FaceFor(0xE000), -1);
    const TextLayout bad = Text::Layout("a\xEE\x80\x80", *font, 40, 1.0f, {{0, 0}, {500, 100}}, TextAnchor::UpperLeft,
                                        HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1.0f);
    EXPECT_EQ(bad.missingGlyphs, 1);
}

TEST(FontTest, MissingFileIsReportedNotFatal) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::Find("no-such-font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Font: cannot open /nonexistent/font.ttf"));
    // An empty font lays out nothing and draws nothing, but still measures lines.
    Font empty;
    const TextLayout l = Text::Layout("abc", empty, 20, 1.0f, {{0, 0}, {100, 100}}, TextAnchor::UpperLeft,
                                      HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1.0f);
    EXPECT_TRUE(l.quads.empty());
    EXPECT_EQ(l.missingGlyphs, 3);
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("A\xD0\x9B\xE6\x9E\x97\xF0\x9F\x8C\xB2"), (std::u32string{U'A', U'Л', U'林', 0x1F332}));
    // Truncated sequence, stray continuation byte, overlong encoding, surrogate.
    EXPECT_EQ(DecodeUtf8("\xE6\x9E"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\x80x"), (std::u32string{0xFFFD, U'x'}));
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));
}

TextLayout LayoutIn(const std::string& s, float width, float height, TextAnchor a = TextAnchor::UpperLeft,
                    VerticalWrapMode v = VerticalWrapMode::Truncate, float spacing = 1.0f) {
    return Text::Layout(s, *Font::Default(), 40, 1.0f, {{0, 0}, {width, height}}, a, HorizontalWrapMode::Wrap, v,
                        spacing);
}

TEST(TextLayoutTest, WrapsAtSpacesAndBetweenCjkCharacters) {
    // Words move whole to the next line; the space stays behind. No shown line is wider than
    // the rectangle.
    const std::string czech = "Lesní stezka vede lesem";
    const auto lines = LayoutIn(czech, 260, 1000).lines;
    ASSERT_GE(lines.size(), 2u);
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        all += lines[i];
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].back(), ' ') << lines[i];
        }
        EXPECT_LE(LayoutIn(lines[i], 1e5f, 1000).size.x, 260.0f) << lines[i];
    }
    EXPECT_EQ(all, czech);
    // Chinese and Japanese have no spaces: any character may start a line, but not a closing mark.
    auto cjk = LayoutIn("林间小路。森の小道", 130, 1000).lines;
    ASSERT_GE(cjk.size(), 3u);
    for (const auto& line : cjk) EXPECT_NE(line.rfind("。", 0), 0u) << line;
    std::string joined;
    for (const auto& line : cjk) joined += line;
    EXPECT_EQ(joined, "林间小路。森の小道");
    // A word longer than the line is broken where it overflows; newlines always break.
    EXPECT_EQ(LayoutIn("Lesnístezkavedelesem", 200, 1000).lines.size(), 3u);
    EXPECT_EQ(LayoutIn("Mossy\nTrail", 2000, 1000).lines, (std::vector<std::string>{"Mossy", "Trail"}));
}

TEST(TextLayoutTest, AlignmentTruncationAndLineSpacing) {
    const auto font = Font::Default();
    const Font::LineMetrics m = font->Metrics(40);
    const float w = 1000, h = 400;

    // Right-aligned: the line ends at the rectangle's right edge (within a glyph's side bearing).
    const TextLayout right = LayoutIn("Trail", w, h, TextAnchor::UpperRight);
    float maxX = 0;
    for (const auto& q : right.quads) maxX = std::max(maxX, q.max.x);
    EXPECT_NEAR(maxX, w, 6.0f);
    EXPECT_GT(right.quads.front().min.x, w - right.size.x - 6.0f);

    // Centred vertically: as much room above the block as below it.
    const TextLayout mid = LayoutIn("Mossy", w, h, TextAnchor::MiddleCenter);
    const float blockTop = (h + mid.size.y) * 0.5f;
    EXPECT_NEAR(mid.size.y, m.ascender - m.descender, 1e-3f);
    for (const auto& q : mid.quads) {
        EXPECT_LE(q.max.y, blockTop + 1.0f);
        EXPECT_GE(q.min.y, blockTop - mid.size.y - 1.0f);
    }

    // Only whole lines that fit are shown (the first one always); Overflow shows them all.
    const std::string five = "1\n2\n3\n4\n5";
    const float twoLines = m.lineHeight + (m.ascender - m.descender) + 1.0f;
    EXPECT_EQ(LayoutIn(five, w, twoLines).lines.size(), 2u);
    EXPECT_EQ(LayoutIn(five, w, 5.0f).lines.size(), 1u);
    EXPECT_EQ(LayoutIn(five, w, twoLines, TextAnchor::UpperLeft, VerticalWrapMode::Overflow).lines.size(), 5u);

    // Line spacing stretches the distance between baselines.
    const float h1 = LayoutIn(five, w, 1e5f).size.y, h2 = LayoutIn(five, w, 1e5f, TextAnchor::UpperLeft,
                                                                    VerticalWrapMode::Truncate, 2.0f).size.y;
    EXPECT_NEAR(h2 - h1, 4 * m.lineHeight, 1e-3f);
}

// Large CJK captions fill the atlas; it starts over and texts lay themselves out again.
TEST(GlyphAtlasTest, StartsOverWhenFullAndTextsFollow) {
    UiWorld world;
    Text* text = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& c = world.Canvas(s);
        text = &UiObject("Caption", c, {960, 540}, {1800, 300}).AddComponent<Text>();
        text->text = "森の小道";
        text->fontSize = 200;
    });
    auto& atlas = GlyphAtlas::Instance();
    const std::uint64_t before = atlas.generation();
    const auto font = Font::Default();
    for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) {
        const Glyph& g = font->GetGlyph(c, Font::kMaxPixelSize);
        ASSERT_GE(g.page, 0);
        ASSERT_LT(std::size_t(g.page), atlas.pageCount());
    }
    EXPECT_GT(atlas.generation(), before);
    EXPECT_LE(atlas.pageCount(), std::size_t(GlyphAtlas::kMaxPages));

    world.Step();
    const TextLayout& l = text->layout();
    ASSERT_EQ(l.quads.size(), 4u);
    for (const auto& q : l.quads) EXPECT_LT(std::size_t(q.page), atlas.pageCount());
    // Solid shapes still find their covered spot after the reset.
    atlas.Flush();
    const glm::vec2 uv = atlas.SolidUv();
    const int x = int(uv.x * GlyphAtlas::kPageSize), y = int(uv.y * GlyphAtlas::kPageSize);
    EXPECT_EQ(atlas.SolidTexture()->pixels()[std::size_t(y) * GlyphAtlas::kPageSize + x], 255);
}

// Where lines break depends on the text and its rectangle, not on the screen's resolution.
TEST(TextLayoutTest, LineBreaksDoNotDependOnTheScreen) {
    const std::string s = "Лесная тропа · 林间小路 · 森の小道 · 숲길 · Lesní stezka";
    const Rect rect{{0, 0}, {620, 400}};
    std::vector<std::string> first;
    for (float ppu : {1.0f, 2.0f / 3.0f, 0.5773503f, 0.42f, 2.0f}) {
        const TextLayout l = Text::Layout(s, *Font::Default(), 38, ppu, rect, TextAnchor::UpperLeft,
                                          HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1.0f);
        EXPECT_GE(l.lines.size(), 2u);
        if (first.empty()) first = l.lines;
        EXPECT_EQ(l.lines, first) << "at " << ppu << " px per unit";
    }
}

// Glyphs are rasterised at their size on screen: a 40-unit caption is 40 px at 1920 x 1080
// and 27 px at 1280 x 720, and draws from the glyph atlas as coverage.
TEST(TextComponentTest, RasterisesAtScreenSizeAndSubmitsAtlasQuads) {
    for (glm::ivec2 screen : {glm::ivec2(1920, 1080), glm::ivec2(1280, 720)}) {
        UiWorld world(screen);
        Text* text = nullptr;
        world.Open("S", [&](Scene& s) {
            GameObject& c = world.Canvas(s);
            GameObject& o = UiObject("Caption", c, {960, 540}, {1200, 200});
            text = &o.AddComponent<Text>();
            text->text = "森の小道 Лесная";
            text->fontSize = 40;
            text->color = {1, 0, 0, 1};
        });
        world.Step();
        EXPECT_EQ(text->layout().pixelSize, screen.x == 1920 ? 40 : 27);
        EXPECT_EQ(text->layout().missingGlyphs, 0);
        EXPECT_GT(text->preferredWidth(), 200.0f);
        EXPECT_LT(text->preferredWidth(), 600.0f);

        std::size_t glyphQuads = 0;
        for (const auto& b : Overlay2D::batches()) {
            if (!b.alphaTexture) continue;
            ASSERT_TRUE(b.texture);
            EXPECT_EQ(b.texture->width(), GlyphAtlas::kPageSize);
            glyphQuads += b.vertices.size() / 6;
            for (const auto& v : b.vertices) EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
        }
        EXPECT_EQ(glyphQuads, 10u);   // 11 characters, one of them a space
    }
}

}  // namespace
}  // namespace mt::ui::test
