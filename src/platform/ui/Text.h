#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Font.h"
#include "Graphic.h"

namespace mt::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Text laid out in a rectangle, in local units (canvas reference units, origin at the pivot).
struct TextLayout {
    struct Quad {
        glm::vec2 min, max;   // local units
        glm::vec4 uv;         // u0, v0 (top), u1, v1 (bottom)
        int page;
    };
    std::vector<Quad> quads;
    std::vector<std::string> lines;   // the text of each shown line, UTF-8
    glm::vec2 size{0.0f};             // of the laid-out block
    int missingGlyphs = 0;            // characters no face of the font has
    int pixelSize = 0;                // the size the glyphs were rasterised at
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);

// A caption. Glyphs are rasterised at the pixel size the text has on screen (fontSize times
// the canvas scale), so they stay sharp at every resolution; Transform scales above the text
// (pop-up animations) stretch the glyphs instead of rasterising new sizes.
class Text : public Graphic {
    MT_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }   // captions never take clicks from the widget they label
    Text(const Text&) = default;

    std::string text;
    std::shared_ptr<Font> font;           // nullptr: Font::Default()
    int fontSize = 32;                    // reference units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;             // multiple of the font's line height

    const std::shared_ptr<Font>& activeFont() const;
    // The layout at the current screen size; cached until something that changes it changes.
    const TextLayout& layout() const;
    // Width of the longest line without wrapping, and the height of all lines, in reference units.
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const override;

    // Lays out `text` in a rectangle of `rect` (local units) with `pixelsPerUnit` screen pixels
    // per reference unit.
    static TextLayout Layout(const std::string& text, const Font& font, int fontSize, float pixelsPerUnit,
                             const Rect& rect, TextAnchor alignment, HorizontalWrapMode wrap,
                             VerticalWrapMode vertical, float lineSpacing);

private:
    struct Cache {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        float pixelsPerUnit = 0;
        Rect rect;
        TextAnchor alignment{};
        HorizontalWrapMode wrap{};
        VerticalWrapMode vertical{};
        float lineSpacing = 0;
        std::uint64_t generation = 0;
        TextLayout layout;
    };
    // A copied text lays itself out anew.
    struct CacheSlot {
        std::unique_ptr<Cache> cache;
        CacheSlot() = default;
        CacheSlot(const CacheSlot&) {}
        CacheSlot& operator=(const CacheSlot&) {
            cache.reset();
            return *this;
        }
    };
    const TextLayout& LayoutFor(const Rect& rect, float pixelsPerUnit) const;
    float CanvasScale() const;
    mutable CacheSlot cache_;
};

}  // namespace mt::ui
