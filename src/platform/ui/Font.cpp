/*
 * Turns characters into glyph pictures with FreeType and packs them into shared texture pages.
 * Font::GetGlyph() picks the first face that has the character, FontFace::Get() returns its cached
 * glyph or rasterises it, and GlyphAtlas::Add() copies the coverage into a page. Flush() then
 * tells the textures which rows changed. A generation number ties each cached glyph to the atlas
 * contents: Reset() takes a new one, so older entries are rasterised again when next asked for.
 */
#include "Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/services/Files.h"

namespace mt::ui {

namespace {

FT_Library Library() {
    // Runs once per process, so a failed start is remembered too and later calls return null
    // without a retry.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("Font: FreeType could not be initialised");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

}  // namespace

// One FreeType face and the glyphs rasterised from it.
class FontFace {
public:
    // Takes ownership of the face and releases it in the destructor, which is why copying is
    // deleted.
    FontFace(FT_Face face, std::string name) : face_(face), name_(std::move(name)) {}
    ~FontFace() { FT_Done_Face(face_); }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    unsigned GlyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, FT_ULong(c)); }

    Font::LineMetrics Metrics(int px) {
        auto it = metrics_.find(px);
        if (it != metrics_.end()) return it->second;
        // From the design units, not the hinted size metrics, so that layouts scale exactly
        // with the pixel size.
        const float k = float(px) / float(face_->units_per_EM);
        // With 1000 units per EM and px 20, k is 0.02, so an ascender of 800 becomes 16 pixels.
        Font::LineMetrics lm{float(face_->ascender) * k, float(face_->descender) * k, float(face_->height) * k};
        metrics_[px] = lm;
        return lm;
    }

    // The reference points into the cache and stays valid as the map grows, but its contents are
    // rewritten when the glyph is fetched under a newer generation.
    const Glyph& Get(unsigned glyphIndex, int px, bool missing) {
        // Pixel size in the high 32 bits, glyph index in the low 32, so each size of a glyph has
        // its own entry.
        const std::uint64_t key = (std::uint64_t(unsigned(px)) << 32) | glyphIndex;
        GlyphAtlas& atlas = GlyphAtlas::Instance();
        auto& entry = glyphs_[key];
        // A new entry has generation 0, which no atlas uses, so it is always filled in.
        if (entry.generation == atlas.generation()) return entry.glyph;

        // Stamped before loading, so a glyph that fails to load is cached as blank and not retried
        // until the generation changes.
        entry.generation = atlas.generation();
        entry.glyph = Glyph{};
        entry.glyph.missing = missing;
        SetSize(px);
        if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return entry.glyph;
        const FT_GlyphSlot slot = face_->glyph;
        // A 16.16 fixed-point number: 655360 means 10 pixels.
        entry.glyph.advance = float(slot->linearHoriAdvance) / 65536.0f;   // unhinted: scales exactly
        entry.glyph.bearing = {slot->bitmap_left, slot->bitmap_top};
        const FT_Bitmap& bm = slot->bitmap;
        // A space has no bitmap; it keeps its advance and takes no room in the atlas.
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            entry.glyph.size = {int(bm.width), int(bm.rows)};
            atlas.Add(int(bm.width), int(bm.rows), bm.buffer, bm.pitch, entry.glyph);
            // A glyph added after a reset belongs to the new generation.
            entry.generation = atlas.generation();
        }
        return entry.glyph;
    }

private:
    void SetSize(int px) {
        if (px == currentPx_) return;
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(px));
        currentPx_ = px;
    }

    struct Entry {
        Glyph glyph;
        std::uint64_t generation = 0;
    };
    FT_Face face_;
    std::string name_;
    int currentPx_ = 0;
    std::unordered_map<std::uint64_t, Entry> glyphs_;
    std::unordered_map<int, Font::LineMetrics> metrics_;
};

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(lib, path.c_str(), faceIndex, &face) != 0) {
        Log::Error("Font: cannot open " + (path.empty() ? std::string("(no file)") : path));
        return nullptr;
    }
    // FreeType selects a Unicode charmap on opening when the face has one. Until a FontFace owns
    // the face, each failure path must release it itself.
    if (!face->charmap || !FT_IS_SCALABLE(face)) {
        Log::Error("Font: " + path + " has no scalable Unicode face");
        FT_Done_Face(face);
        return nullptr;
    }
    std::string name = face->family_name ? face->family_name : path;
    if (face->style_name) name += std::string(" ") + face->style_name;
    auto font = std::make_shared<Font>();
    font->faces_.push_back(std::make_shared<FontFace>(face, std::move(name)));
    return font;
}

// Returns an empty string when nothing is found. An absolute path is only checked for existence;
// other names are tried in the packaged fonts first, then in the system folder.
std::string Font::Locate(const std::string& fileName) {
    namespace fs = std::filesystem;
    // The error_code overloads report failures here instead of throwing.
    std::error_code ec;
    if (fs::path(fileName).is_absolute()) return fs::exists(fileName, ec) ? fileName : std::string();

    if (const auto packaged = Files::PackagedPath("fonts/" + fileName); packaged && fs::exists(*packaged, ec))
        return *packaged;
    const fs::path system = "/usr/share/fonts";
    if (!fs::is_directory(system, ec)) return {};
    for (fs::recursive_directory_iterator it(system, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // Compares the last path component alone, so a name with a folder in it can match only as
        // a packaged font.
        if (it->path().filename() == fileName) return it->path().string();
    }
    return {};
}

std::shared_ptr<Font> Font::Find(const std::string& fileName, int faceIndex) {
    const std::string path = Locate(fileName);
    if (path.empty()) {
        Log::Error("Font: " + fileName + " not found in the packaged fonts or below /usr/share/fonts");
        return nullptr;
    }
    return Load(path, faceIndex);
}

namespace {

constexpr const char* kLatinFile = "NotoSans-Regular.ttf";
constexpr const char* kCjkFile = "wqy-microhei.ttc";

// Never returns null: a missing first font is replaced by an empty one, which the second can still
// fill.
std::shared_ptr<Font> Chain(std::shared_ptr<Font> first, const std::shared_ptr<Font>& second) {
    if (!first) first = std::make_shared<Font>();
    if (second) first->AddFallback(*second);
    if (first->faceCount() == 0) Log::Error("Font: no usable font; texts will not be drawn");
    return first;
}

}  // namespace

std::shared_ptr<Font> Font::Default() {
    // The file search and loading happen once, on the first call; later calls share the same font.
    static const std::shared_ptr<Font> font = Chain(Find(kLatinFile), Find(kCjkFile));
    return font;
}

std::shared_ptr<Font> Font::DefaultCJK() {
    static const std::shared_ptr<Font> font = [] {
        const auto& latin = *Default();
        auto f = std::make_shared<Font>();
        // Same faces as the default font, in the other order: no second copy of either file.
        for (auto it = latin.faces_.rbegin(); it != latin.faces_.rend(); ++it) f->faces_.push_back(*it);
        return f;
    }();
    return font;
}

// Shares the faces instead of copying them and skips those already present, so adding a font to
// itself changes nothing.
void Font::AddFallback(const Font& other) {
    for (auto& f : other.faces_)
        if (std::find(faces_.begin(), faces_.end(), f) == faces_.end()) faces_.push_back(f);
}

std::string Font::faceName(std::size_t i) const { return i < faces_.size() ? faces_[i]->name() : std::string(); }

int Font::FaceFor(char32_t c) const {
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->GlyphIndex(c) != 0) return int(i);
    return -1;
}

Font::LineMetrics Font::Metrics(int px) const {
    px = std::clamp(px, 1, kMaxPixelSize);
    if (faces_.empty()) return {0.8f * float(px), -0.2f * float(px), 1.2f * float(px)};
    return faces_.front()->Metrics(px);
}

// The order of faces_ decides which one draws a character that several contain.
const Glyph& Font::GetGlyph(char32_t c, int px) const {
    static const Glyph kNothing{.missing = true};
    px = std::clamp(px, 1, kMaxPixelSize);
    if (faces_.empty()) return kNothing;
    for (auto& f : faces_)
        if (unsigned gi = f->GlyphIndex(c); gi != 0) return f->Get(gi, px, false);
    // Index 0 is the face's "missing character" glyph. The loop above skips index 0, so its cache
    // entry is always marked missing.
    return faces_.front()->Get(0, px, true);
}

// ---- atlas ----

// A page's picture lives only in its texture (one coverage byte a pixel): glyphs are written
// straight into its pixels.
struct GlyphAtlas::Page {
    std::shared_ptr<Texture> texture;
    // Glyphs are packed left to right on shelves: cursorX is the next free column, shelfY the top
    // of the current shelf and shelfHeight the room its tallest glyph needs.
    int cursorX = 0, shelfY = 0, shelfHeight = 0;
    bool dirty = false;
    int dirtyFirst = 0, dirtyEnd = 0;   // rows written since the last flush; none: all of it
};

namespace {
// Generations are unique across atlases: a glyph a font cached for one engine's atlas is never
// taken for a place on another's.
std::uint64_t NextGeneration() {
    // Starts at 1 because 0 marks a cache entry that was never filled.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

GlyphAtlas::GlyphAtlas() : generation_(NextGeneration()) {}
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Instance() { return EngineState<GlyphAtlas>(); }

const std::shared_ptr<Texture>& GlyphAtlas::PageTexture(int page) const {
    static const std::shared_ptr<Texture> none;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return page >= 0 && std::size_t(page) < pages_.size() ? pages_[page]->texture : none;
}

void GlyphAtlas::Flush() {
    for (auto& p : pages_)
        if (p->dirty) {
            if (p->dirtyEnd > p->dirtyFirst) p->texture->MarkChanged(p->dirtyFirst, p->dirtyEnd - p->dirtyFirst);
            else p->texture->MarkChanged();
            p->dirty = false;
            p->dirtyFirst = p->dirtyEnd = 0;
        }
}

namespace {

constexpr int kSolidSize = 4;   // the solid block sits at (1, 1) on page 0

void ClearPage(std::vector<std::uint8_t>& coverage) {
    coverage.assign(std::size_t(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize, 0);
}

void WriteSolid(std::vector<std::uint8_t>& coverage) {
    for (int y = 1; y <= kSolidSize; ++y)
        for (int x = 1; x <= kSolidSize; ++x) coverage[std::size_t(y) * GlyphAtlas::kPageSize + x] = 255;
}

}  // namespace

void GlyphAtlas::NewPage() {
    auto p = std::make_unique<Page>();
    std::vector<std::uint8_t> coverage;
    ClearPage(coverage);
    p->cursorX = 1;
    if (pages_.empty()) {
        WriteSolid(coverage);
        // The block covers columns and rows 1 to 4. Glyphs start at column 6, leaving column 5
        // blank so that linear filtering does not blend them.
        p->cursorX = kSolidSize + 2;
        p->shelfHeight = kSolidSize + 1;
    }
    p->texture = std::make_shared<Texture>(kPageSize, kPageSize, std::move(coverage), Texture::Format::Coverage8);
    p->texture->linearFilter = true;
    pages_.push_back(std::move(p));
}

glm::vec2 GlyphAtlas::SolidUv() {
    // The middle of the block: it spans 1 to 5, so the centre is 3 texels from the edge, and
    // filtering there reads only full coverage.
    const float c = (1.0f + float(kSolidSize) * 0.5f) / float(kPageSize);
    return {c, c};
}

const std::shared_ptr<Texture>& GlyphAtlas::SolidTexture() {
    // The first page always carries the solid block, so creating it is enough.
    if (pages_.empty()) NewPage();
    return pages_.front()->texture;
}

// Needs at least one page; Add() calls it only when the page limit is reached. Every place handed
// out earlier becomes stale.
void GlyphAtlas::Reset() {
    // Page 0 keeps its texture (batches already built this frame still point at it) and its
    // solid block; the others go.
    pages_.resize(1);
    Page& p = *pages_.front();
    ClearPage(p.texture->EditPixels());
    WriteSolid(p.texture->EditPixels());
    p.cursorX = kSolidSize + 2;
    p.shelfY = 0;
    p.shelfHeight = kSolidSize + 1;
    p.dirty = true;   // all of it
    // Dirty with an empty row range tells Flush() to send the whole page.
    p.dirtyFirst = p.dirtyEnd = 0;
    // Makes FontFace::Get() see its cached entries as outdated and add those glyphs anew.
    generation_ = NextGeneration();
    Log::Info("Font: glyph atlas full, starting over");
}

// Copies a w x h coverage picture into the last page and fills in the glyph's page and uv. Returns
// false, leaving the glyph untouched, when the picture cannot fit even on a fresh page.
bool GlyphAtlas::Add(int w, int h, const unsigned char* coverage, int pitch, Glyph& glyph) {
    constexpr int kPad = 1;
    if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return false;
    // Not a pure test: when the row is full it moves the page on to a new shelf, so the cursor
    // read afterwards is already right.
    auto fits = [&](Page& p) {
        if (p.cursorX + w + kPad > kPageSize) {   // next shelf
            p.shelfY += p.shelfHeight;
            p.cursorX = kPad;
            p.shelfHeight = 0;
        }
        return p.shelfY + h + 2 * kPad <= kPageSize;
    };
    // Only the last page is tried; gaps left on earlier pages are not reused.
    if (pages_.empty() || !fits(*pages_.back())) {
        if (pages_.size() >= std::size_t(kMaxPages)) {
            Reset();
            if (!fits(*pages_.back())) return false;
        } else {
            NewPage();
            if (!fits(*pages_.back())) return false;
        }
    }
    Page& p = *pages_.back();
    const int x0 = p.cursorX, y0 = p.shelfY + kPad;
    std::vector<std::uint8_t>& page = p.texture->EditPixels();
    // Source rows are pitch bytes apart, which may be more than w, while page rows are kPageSize
    // apart.
    for (int y = 0; y < h; ++y)
        std::copy_n(coverage + std::ptrdiff_t(y) * pitch, w, &page[std::size_t(y0 + y) * kPageSize + x0]);
    // A 10 pixel wide glyph at column 6 fills columns 6 to 15 and moves the cursor to 17, with
    // column 16 left blank.
    p.cursorX += w + kPad;
    p.shelfHeight = std::max(p.shelfHeight, h + kPad);
    // Only these rows, unless the whole page is already to be sent.
    if (!p.dirty) {
        // The end row is exclusive: a glyph 12 high at row 6 marks rows 6 to 17, so dirtyEnd is
        // 18.
        p.dirtyFirst = y0;
        p.dirtyEnd = y0 + h;
    } else if (p.dirtyEnd > p.dirtyFirst) {
        p.dirtyFirst = std::min(p.dirtyFirst, y0);
        p.dirtyEnd = std::max(p.dirtyEnd, y0 + h);
    }
    p.dirty = true;
    glyph.page = int(pages_.size()) - 1;
    const float s = 1.0f / float(kPageSize);
    // Left, top, right and bottom edges as fractions of the page, without the padding.
    glyph.uv = {float(x0) * s, float(y0) * s, float(x0 + w) * s, float(y0 + h) * s};
    return true;
}

}  // namespace mt::ui
