/*
 * Turns a caption's UTF-8 string into positioned glyph quads and hands them to the UI mesh. The
 * static Layout decodes the string, breaks it into lines in raster pixels, drops lines that do not
 * fit, then aligns the rest and converts them to local units. Populate and layout() reach it
 * through LayoutFor, which keeps one result in a mutable cache and recomputes it when an input or
 * the glyph atlas generation differs. The preferred size queries call Layout directly and leave
 * that cache alone.
 */
#include "Text.h"

#include <cmath>

#include "Canvas.h"
#include "platform/engine/GameObject.h"

namespace mt::ui {

// A bad sequence costs one U+FFFD and a single byte, so decoding resumes at the very next byte and
// a valid character after the damage survives.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = p[i];
        // The lead byte's top bits give the length: 0xE3 >> 4 is 0xE, so three bytes. A stray
        // continuation byte (0x80 to 0xBF) matches no pattern and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by len. It rejects overlong forms:
        // C0 80 decodes to 0, below the 0x80 that two bytes need.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

namespace {

// Does no range check of its own; it relies on DecodeUtf8 having replaced surrogates and values
// above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation stays on the line of the character before it.
bool NoBreakBefore(char32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A:
        case 0xFF1B: case 0x300D: case 0x300F: case 0xFF09: case 0x30FC: case U'!': case U'?':
        case U'.': case U',': case U':': case U';': case U')':
            return true;
        default:
            return false;
    }
}

struct Item {
    // Kept beside the glyph because trimming spaces and rebuilding the line's text both need the
    // character.
    char32_t c;
    const Glyph* glyph;
};

struct Line {
    std::vector<Item> items;
};

float Width(const std::vector<Item>& items, bool trimTrailingSpace) {
    std::size_t end = items.size();
    if (trimTrailingSpace)
        while (end > 0 && IsSpace(items[end - 1].c)) --end;
    float w = 0;
    for (std::size_t i = 0; i < end; ++i) w += items[i].glyph->advance;
    return w;
}

}  // namespace

// Line breaking and alignment run in raster pixels, with y growing downwards; only the block size
// and the quads are converted to local units.
TextLayout Text::Layout(const std::string& text, const Font& font, int fontSize, float ppu, const Rect& rect,
                        TextAnchor alignment, HorizontalWrapMode wrap, VerticalWrapMode vertical,
                        float lineSpacing) {
    TextLayout out;
    if (fontSize <= 0 || ppu <= 0) return out;
    // Glyphs are rasterised at the nearest whole pixel size and drawn texel for texel (stretched
    // only beyond the largest raster size), but pens advance by the exact size, so where lines
    // break does not depend on the screen's resolution.
    const float desiredPx = float(fontSize) * ppu;
    const int px = std::clamp(int(std::lround(desiredPx)), 1, Font::kMaxPixelSize);
    // Makes px raster pixels equal exactly fontSize units. With fontSize 32 and ppu 1.33 the
    // desired size is 42.56, px is 43, and 43 * toLocal is 32 again.
    const float toLocal = desiredPx / float(px) / ppu;   // raster pixels of the layout -> local units
    const float bitmapToLocal = (desiredPx > float(Font::kMaxPixelSize) ? desiredPx / float(px) : 1.0f) / ppu;
    out.pixelSize = px;

    const Font::LineMetrics m = font.Metrics(px);
    const float lineHeight = m.lineHeight * lineSpacing;
    // With an infinite limit the overflow test below cannot succeed, so only newlines start new
    // lines.
    const float maxWidth = wrap == HorizontalWrapMode::Wrap ? rect.width() / toLocal : INFINITY;

    std::vector<Line> lines(1);
    std::size_t breakAt = 0;   // index in the current line where it may be broken; 0: none
    char32_t prev = 0;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            breakAt = 0;
            prev = 0;
            continue;
        }
        const Glyph& g = font.GetGlyph(c, px);
        if (g.missing) ++out.missingGlyphs;
        Line& line = lines.back();
        // Recorded before c is appended, so the index is c's own place: in "ab cd" the break found
        // at 'c' is 3, after the space.
        if (!line.items.empty() && !IsSpace(c) && !NoBreakBefore(c) && (IsSpace(prev) || IsCjk(prev) || IsCjk(c)))
            breakAt = line.items.size();
        // Spaces do not trigger a wrap; they hang past the edge, and Width trims them later for
        // alignment.
        const bool overflows = !IsSpace(c) && Width(line.items, false) + g.advance > maxWidth;
        if (overflows && !line.items.empty()) {
            Line next;
            // With room for five equal advances, "ab cde" overflows at 'e': the cut at 3 leaves
            // "ab " and carries "cd" down. A word with no break point is split right before c.
            const std::size_t cut = breakAt > 0 ? breakAt : line.items.size();
            next.items.assign(line.items.begin() + std::ptrdiff_t(cut), line.items.end());
            line.items.resize(cut);
            lines.push_back(std::move(next));
            breakAt = 0;
        }
        // Goes through lines.back() again, because the push_back above may have moved the vector's
        // storage and left `line` dangling.
        lines.back().items.push_back({c, &g});
        prev = c;
    }

    // Lines that do not fit the height are dropped, but the first line always shows.
    std::size_t shown = lines.size();
    const float glyphHeight = m.ascender - m.descender;
    if (vertical == VerticalWrapMode::Truncate) {
        const float height = rect.height() / toLocal;
        // With lineHeight 40, glyphHeight 36 and height 100, the second line needs 76 and fits,
        // the third needs 116 and does not. The half pixel absorbs rounding.
        shown = 1;
        while (shown < lines.size() && float(shown) * lineHeight + glyphHeight <= height + 0.5f) ++shown;
    }

    const float blockHeight = float(shown - 1) * lineHeight + glyphHeight;
    float maxLineWidth = 0;
    for (std::size_t i = 0; i < shown; ++i) maxLineWidth = std::max(maxLineWidth, Width(lines[i].items, true));
    out.size = glm::vec2(maxLineWidth, blockHeight) * toLocal;

    // Relies on TextAnchor's order, three columns per row: LowerCenter is 7, giving column 1, row
    // 2.
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    const float rectW = rect.width() / toLocal, rectH = rect.height() / toLocal;
    const float top = row == 0 ? 0.0f : row == 1 ? (rectH - blockHeight) * 0.5f : rectH - blockHeight;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& items = lines[i].items;
        const float w = Width(items, true);
        float x = col == 0 ? 0.0f : col == 1 ? (rectW - w) * 0.5f : rectW - w;
        // Baseline measured down from the rectangle's top, in raster pixels.
        const float baseline = top + m.ascender + float(i) * lineHeight;
        std::string lineText;
        for (const Item& it : items) {
            AppendUtf8(lineText, it.c);
            const Glyph& g = *it.glyph;
            // A glyph without an atlas page draws nothing, but its advance still moves the pen.
            if (g.page >= 0) {
                const glm::vec2 pen{rect.min.x + x * toLocal, rect.max.y - baseline * toLocal};
                TextLayout::Quad q;
                q.min = pen + glm::vec2(float(g.bearing.x), float(g.bearing.y - g.size.y)) * bitmapToLocal;
                q.max = pen + glm::vec2(float(g.bearing.x + g.size.x), float(g.bearing.y)) * bitmapToLocal;
                q.uv = g.uv;
                q.page = g.page;
                out.quads.push_back(q);
            }
            x += g.advance;
        }
        out.lines.push_back(std::move(lineText));
    }
    return out;
}

const std::shared_ptr<Font>& Text::activeFont() const {
    if (font) return font;
    static const std::shared_ptr<Font> fallback = Font::Default();
    return fallback;
}

float Text::CanvasScale() const { return FrameOf(gameObject()).canvasScale; }

// The returned reference points into the cache, so the next call with different inputs overwrites
// what it refers to.
const TextLayout& Text::LayoutFor(const Rect& rect, float ppu) const {
    const Font& f = *activeFont();
    const std::uint64_t generation = GlyphAtlas::Instance().generation();
    Cache* c = cache_.cache.get();
    if (c && c->text == text && c->font == &f && c->fontSize == fontSize && c->pixelsPerUnit == ppu &&
        c->rect.min == rect.min && c->rect.max == rect.max && c->alignment == alignment &&
        c->wrap == horizontalOverflow && c->vertical == verticalOverflow && c->lineSpacing == lineSpacing &&
        c->generation == generation)
        return c->layout;
    if (!c) {
        cache_.cache = std::make_unique<Cache>();
        c = cache_.cache.get();
    }
    c->layout = Layout(text, f, fontSize, ppu, rect, alignment, horizontalOverflow, verticalOverflow, lineSpacing);
    // These fields mirror the comparison above. A new input to Layout must be added in both
    // places, or stale layouts will be returned.
    c->text = text;
    c->font = &f;
    c->fontSize = fontSize;
    c->pixelsPerUnit = ppu;
    c->rect = rect;
    c->alignment = alignment;
    c->wrap = horizontalOverflow;
    c->vertical = verticalOverflow;
    c->lineSpacing = lineSpacing;
    // If the atlas started over during this layout, some quads are stale: lay out again next time.
    c->generation = GlyphAtlas::Instance().generation() == generation ? generation : 0;
    return c->layout;
}

const TextLayout& Text::layout() const {
    const UiFrame f = FrameOf(gameObject());
    return LayoutFor(f.local, f.canvasScale);
}

float Text::preferredWidth() const {
    const float ppu = CanvasScale();
    const Rect wide{glm::vec2(0.0f), glm::vec2(1e6f)};
    return Layout(text, *activeFont(), fontSize, ppu, wide, TextAnchor::UpperLeft, HorizontalWrapMode::Overflow,
                  VerticalWrapMode::Overflow, lineSpacing)
        .size.x;
}

float Text::preferredHeight() const {
    const float ppu = CanvasScale();
    Rect r = FrameOf(gameObject()).local;
    // Only the height is opened up; the real width stays, so lines wrap where the drawn text
    // wraps.
    r.max.y = r.min.y + 1e6f;
    return Layout(text, *activeFont(), fontSize, ppu, r, TextAnchor::UpperLeft, horizontalOverflow,
                  VerticalWrapMode::Overflow, lineSpacing)
        .size.y;
}

void Text::Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const {
    if (text.empty()) return;
    const float ppu = frame.canvasScale;
    const TextLayout& l = LayoutFor(frame.local, ppu);
    // Unscaled texts are snapped to whole pixels so that the glyphs are drawn texel for texel.
    const bool snap = std::abs(frame.scale.x - ppu) < 1e-4f && std::abs(frame.scale.y - ppu) < 1e-4f;
    auto& atlas = GlyphAtlas::Instance();
    for (const auto& q : l.quads) {
        mesh.Use(atlas.PageTexture(q.page), true);
        glm::vec2 a = frame.ToScreen(q.min), b = frame.ToScreen(q.max);
        if (snap) {
            // The size is rounded apart from the corner, so a glyph keeps its size wherever it
            // lands: edges 10.4 and 20.6 become 10 and 20, while rounding each edge would give 21.
            const glm::vec2 size = b - a;
            a = glm::round(a);
            b = a + glm::round(size);
        }
        // uv rows run top-down: the lower edge samples v1.
        mesh.Rect(a, b, {q.uv.x, q.uv.w, q.uv.z, q.uv.y}, tint);
    }
}

}  // namespace mt::ui
