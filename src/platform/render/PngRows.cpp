/*
 * Decodes a PNG through libpng in groups of rows. The constructor checks the signature, creates
 * libpng's structs and has ReadHeader set up the conversion to RGBA8; impl_ is set only when all
 * of that succeeded, so a null impl_ means there is nothing to read. Read then fetches rows in
 * file order through ReadRows. On an error libpng calls OnError, which stores the message and
 * jumps back to the setjmp of the helper that is running.
 */
#include "PngRows.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace mt {

struct PngRows::Impl {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0;
    char message[256] = {};

    // Also cleans up after the constructor's early returns, when the file, png or info may not
    // exist yet.
    ~Impl() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

namespace {

void OnError(png_structp png, png_const_charp message) {
    auto* impl = static_cast<PngRows::Impl*>(png_get_error_ptr(png));
    std::snprintf(impl->message, sizeof impl->message, "%s", message ? message : "?");
    // libpng does not allow an error handler to return, so this must jump.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// No C++ object lives in these two frames: libpng leaves them by longjmp on a damaged file.
bool ReadHeader(PngRows::Impl& m) {
    if (setjmp(png_jmpbuf(m.png))) return false;
    png_init_io(m.png, m.file);
    png_read_info(m.png, m.info);
    if (png_get_interlace_type(m.png, m.info) != PNG_INTERLACE_NONE) return false;
    // Whatever the file holds, RGBA with 8 bits a channel comes out.
    png_set_expand(m.png);
    png_set_strip_16(m.png);
    png_set_gray_to_rgb(m.png);
    // Adds an opaque alpha only to images that have none; an alpha channel from the file is kept.
    png_set_filler(m.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(m.png, m.info);
    m.width = int(png_get_image_width(m.png, m.info));
    m.height = int(png_get_image_height(m.png, m.info));
    // Read spaces its row pointers width x 4 bytes apart, so a 100 pixel row must come out as
    // exactly 400 bytes or rows would overrun each other.
    return png_get_rowbytes(m.png, m.info) == png_size_t(m.width) * 4;
}

bool ReadRows(PngRows::Impl& m, png_bytepp rows, int count) {
    // Needs its own setjmp: the one in ReadHeader died with that function's frame, and jumping to
    // it would be undefined.
    if (setjmp(png_jmpbuf(m.png))) return false;
    png_read_rows(m.png, rows, nullptr, png_uint_32(count));
    return true;
}

}  // namespace

PngRows::PngRows(const std::string& path) {
    auto m = std::make_unique<Impl>();
    m->file = std::fopen(path.c_str(), "rb");
    if (!m->file) return;
    png_byte signature[8] = {};
    if (std::fread(signature, 1, 8, m->file) != 8 || png_sig_cmp(signature, 0, 8) != 0) return;
    m->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, m.get(), OnError, OnWarning);
    if (!m->png) return;
    m->info = png_create_info_struct(m->png);
    if (!m->info) return;
    // The signature check has already consumed these 8 bytes from the file; libpng must not look
    // for them again.
    png_set_sig_bytes(m->png, 8);
    if (!ReadHeader(*m) || m->width <= 0 || m->height <= 0) return;
    impl_ = std::move(m);
}

PngRows::~PngRows() = default;

int PngRows::width() const { return impl_ ? impl_->width : 0; }
int PngRows::height() const { return impl_ ? impl_->height : 0; }

bool PngRows::Read(int count, std::uint8_t* out) {
    if (!impl_) return false;
    std::vector<png_bytep> rows(std::size_t(count > 0 ? count : 0));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = out + i * std::size_t(impl_->width) * 4;
    if (ReadRows(*impl_, rows.data(), count)) return true;
    // Copied before the reset destroys the buffer it lies in. From here on ok() is false and
    // further reads fail, while error() keeps the reason.
    error_ = impl_->message;
    impl_.reset();   // libpng's state is undefined after an error
    return false;
}

}  // namespace mt
