#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace mt {
class Texture;
}

namespace mt::ui {

class FontFace;

// One rasterised glyph at one pixel size. The bitmap lives in a page of the shared glyph atlas
// (a coverage texture: drawn white, with the coverage as alpha).
struct Glyph {
    float advance = 0.0f;         // pen advance in pixels, unhinted
    glm::ivec2 size{0};           // bitmap size in pixels
    glm::ivec2 bearing{0};        // pen position on the baseline to the bitmap's top-left, y up
    int page = -1;                // atlas page; -1 when there is nothing to draw (a space)
    glm::vec4 uv{0.0f};           // u0, v0 (top row), u1, v1 (bottom row)
    bool missing = false;         // no face of the font has it: the missing-glyph box
};

// A font is a chain of faces: a character is drawn with the first face that has a glyph for it,
// so a Latin face can carry a CJK face behind it. No shaping: one character, one glyph.
class Font {
public:
    // One face of a font file (TrueType collections hold several); nullptr and an error line
    // when the file cannot be opened.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // By file name: the packaged assets' fonts/ first (where an Android build ships them), then
    // the system's fonts below /usr/share/fonts. Empty when not found.
    static std::string Locate(const std::string& fileName);
    static std::shared_ptr<Font> Find(const std::string& fileName, int faceIndex = 0);

    // Noto Sans with WenQuanYi Micro Hei behind it for Chinese, kana and Hangul.
    static std::shared_ptr<Font> Default();
    // WenQuanYi Micro Hei first, for Chinese, Japanese and Korean captions; Noto Sans behind it.
    static std::shared_ptr<Font> DefaultCJK();

    // Appends the faces of `other` to this chain (faces already in it are skipped).
    void AddFallback(const Font& other);
    std::size_t faceCount() const { return faces_.size(); }
    std::string faceName(std::size_t i) const;

    // Index of the first face in the chain with a glyph for `c`, or -1.
    int FaceFor(char32_t c) const;
    bool HasGlyph(char32_t c) const { return FaceFor(c) >= 0; }

    struct LineMetrics {
        float ascender = 0;    // above the baseline, pixels
        float descender = 0;   // below the baseline, negative
        float lineHeight = 0;  // baseline to baseline
    };
    // Of the first face (an empty font gives proportional stand-ins).
    LineMetrics Metrics(int pixelSize) const;
    // Rasterises on first use. Pixel sizes are clamped to 1..kMaxPixelSize.
    const Glyph& GetGlyph(char32_t c, int pixelSize) const;

    static constexpr int kMaxPixelSize = 256;

private:
    std::vector<std::shared_ptr<FontFace>> faces_;
};

// The atlas pages all fonts rasterise into. When it runs out of pages it starts over, and
// texts lay themselves out again (they compare generation()).
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 6;

    // The current engine's atlas.
    static GlyphAtlas& Instance();
    GlyphAtlas();
    ~GlyphAtlas();
    std::uint64_t generation() const { return generation_; }
    std::size_t pageCount() const { return pages_.size(); }
    const std::shared_ptr<Texture>& PageTexture(int page) const;
    // Copies new glyphs into the page textures; the UI does this once per frame before drawing.
    void Flush();

    // A fully covered spot on page 0: solid shapes drawn through it share the text's batches.
    glm::vec2 SolidUv();
    const std::shared_ptr<Texture>& SolidTexture();

    // Places a w x h coverage bitmap (rows top-down, `pitch` bytes apart); sets page and uv.
    // False when even a fresh page cannot hold it.
    bool Add(int w, int h, const unsigned char* coverage, int pitch, Glyph& glyph);

private:
    struct Page;
    void Reset();
    void NewPage();

    std::vector<std::unique_ptr<Page>> pages_;
    std::uint64_t generation_;
};

}  // namespace mt::ui
