#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mt {

// An RGBA8 image kept on the CPU; the renderer uploads it to the GPU when it first draws it
// (and again after Update). Works headless: nothing here needs a GL context.
// A coverage texture keeps one byte a pixel and draws as white with that byte as its alpha
// (the glyph atlas): a quarter of the memory, on the CPU and on the GPU.
// Texture coordinates everywhere (meshes, UI quads) have v = 0 at the image's bottom row.
class Texture {
public:
    enum class Format { RGBA8, Coverage8 };
    Texture(int width, int height, std::vector<std::uint8_t> rgba, Format format = Format::RGBA8);
    virtual ~Texture() = default;
    static std::shared_ptr<Texture> FromRGBA(int width, int height, const std::uint8_t* rgba);
    // PNG or JPEG file, decoded on the first pixels(); nullptr (and an error line) when it cannot
    // be read. A file damaged past its header draws white, with an error line.
    static std::shared_ptr<Texture> Load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    int bytesPerPixel() const { return format_ == Format::Coverage8 ? 1 : 4; }
    // Rows top-down, bytesPerPixel() a pixel. A texture read from a file decodes them here when
    // it has none yet or has let go of them (DropPixels).
    const std::vector<std::uint8_t>& pixels() const;
    // Lends the pixels to `use` without keeping them: a file's picture that is not in memory is
    // decoded for the call only (the upload of a map-sized picture holds one copy, not two).
    void ReadPixels(const std::function<void(const std::uint8_t*)>& use) const;
    // A PNG file's picture that is not in memory, read `band` rows at a time from the top and
    // lent to `use(firstRow, rows, pixels)`: never whole in memory. False (nothing lent) when it
    // cannot be read so (in memory already, another kind of file, interlaced, changed size);
    // a file found damaged part way lends its remaining rows white, with an error line.
    bool ReadRows(int band, const std::function<void(int, int, const std::uint8_t*)>& use) const;
    void Update(std::vector<std::uint8_t> rgba);   // same size
    // For a picture built up in place (the glyph atlas), without a second copy: write through
    // EditPixels, then MarkChanged once so the renderer uploads it again.
    std::vector<std::uint8_t>& EditPixels();
    void MarkChanged() {
        ++revision_;
        allChanged_ = true;
    }
    // Only `count` rows from `first` (top-down) changed: when the rest is on the GPU already, the
    // renderer sends just those (a glyph added to a 1024-square atlas page is a few rows).
    // Bands marked before one upload add up.
    void MarkChanged(int first, int count);
    // The band changed since the GPU copy was last brought up to date, as [first, end) rows;
    // false when the whole picture is to be sent.
    bool ChangedRows(int& first, int& end) const;
    // The renderer's: its copy is up to date.
    void ClearChanges();
    // Frees the pixels of a texture that is still its file's picture, once the GPU has its copy;
    // false (and they stay) for one made in memory or changed since.
    bool DropPixels();
    bool pixelsInMemory() const { return !pixels_.empty(); }
    std::uint64_t revision() const { return revision_; }

    bool linearFilter = true;
    bool repeat = false;
    // A RenderTexture: its picture lives on the GPU, pixels() is empty.
    bool isRenderTarget() const { return renderTarget_; }

protected:
    struct RenderTargetTag {};
    Texture(RenderTargetTag, int width, int height) : width_(width), height_(height), renderTarget_(true) {}

private:
    struct FileTag {};
    Texture(FileTag, int width, int height) : width_(width), height_(height) {}

    int width_, height_;
    Format format_ = Format::RGBA8;
    mutable std::vector<std::uint8_t> pixels_;
    std::string file_;   // the file the pixels are read from again; empty once changed
    std::uint64_t revision_ = 1;
    bool allChanged_ = true;
    int changedFirst_ = 0, changedEnd_ = 0;
    bool renderTarget_ = false;
};

}  // namespace mt
