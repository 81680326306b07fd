/*
 * Puts pictures through JPEG and PNG encoding, texture files on disk and a headless camera shot,
 * and compares what comes back with what went in. Most tests start from the four-colour picture,
 * so that a pixel's position tells its expected colour. The texture tests follow a picture that is
 * decoded when its pixels are wanted, can be dropped, and is then read from its file again. For
 * that reason the order of calls matters: checks that pixels are out of memory come before
 * pixels(), which loads them. Damaged input must give a refusal or a white picture, together with
 * a logged error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "kit/HeadlessWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace mt {
namespace {

// Four flat quadrants: red, green, blue, grey.
Image Quadrants(int w, int h) {
    // Three channels and no alpha, so the texture tests can also see alpha being filled in.
    Image img(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            // The right half adds 1 and the lower half adds 2. With odd sizes the middle goes
            // right and down: at 33 x 17 the halves start at x = 16 and y = 8, so pixel (16, 8)
            // has q = 3, grey.
            int q = (x >= w / 2) + 2 * (y >= h / 2);
            const std::uint8_t colours[4][3] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 210}, {128, 128, 128}};
            std::copy(colours[q], colours[q] + 3, p);
        }
    return img;
}

TEST(ImageTest, JpegRoundTripKeepsSizeAndApproximateColours) {
    Image img = Quadrants(320, 180);
    auto bytes = Jpeg::Encode(img);
    ASSERT_GT(bytes.size(), 100u);
    // 0xFF 0xD8 is the marker that opens a JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    auto back = Jpeg::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 320);
    EXPECT_EQ(back->height, 180);
    EXPECT_EQ(back->channels, 3);
    // One point in each quadrant, well away from the borders at x = 160 and y = 90, where lossy
    // coding mixes neighbouring colours. The tolerance of 12 allows for the loss inside a flat
    // area.
    for (auto [x, y] : {std::pair{40, 40}, {280, 40}, {40, 140}, {280, 140}})
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back->at(x, y)[c], img.at(x, y)[c], 12) << x << "," << y;
}

TEST(ImageTest, DamagedJpegIsRefusedWithAnError) {
    LogCapture log;
    auto bytes = Jpeg::Encode(Quadrants(64, 64));
    // The first 40 bytes keep the opening marker, so this case gets further than the empty and the
    // meaningless input below.
    bytes.resize(40);
    EXPECT_FALSE(Jpeg::Decode(bytes));
    EXPECT_FALSE(Jpeg::Decode({}));
    EXPECT_FALSE(Jpeg::Decode({1, 2, 3, 4, 5, 6, 7, 8}));
    // The three refused decodes must leave at least three error lines between them.
    EXPECT_GE(log.texts(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(Jpeg::Encode(Image()).empty());
}

TEST(ImageTest, PngIsLosslessAndTexturesLoadFromFiles) {
    Image img = Quadrants(33, 17);
    // A std::string can't be built from a null pointer, so an unset variable has to be caught
    // before the conversion.
    std::string dir = std::getenv("MOSSYTRAIL_DATA_DIR") ? std::getenv("MOSSYTRAIL_DATA_DIR") : "/tmp";
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::string path = dir + "/quadrants.png";
    ASSERT_TRUE(Png::Write(path, img));
    auto tex = Texture::Load(path);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 33);
    EXPECT_EQ(tex->height(), 17);
    EXPECT_FALSE(tex->pixelsInMemory()) << "decoded only when first wanted";
    // Row 0 of the texture is the image's top row, alpha filled in.
    EXPECT_EQ(tex->pixels()[0], 220);
    // Pixels are four bytes wide here, so index 3 is the first pixel's alpha, which the
    // three-channel image didn't have.
    EXPECT_EQ(tex->pixels()[3], 255);
    auto back = Png::Decode(Png::Encode(img));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, img.pixels);

    LogCapture log;
    EXPECT_EQ(Texture::Load(dir + "/missing.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture: cannot read " + dir + "/missing.png (can't fopen)"));

    // Not a picture at all: refused. Damaged past its header: known by its size, drawn white.
    const std::vector<std::uint8_t> png = Png::Encode(img);
    const std::string text = dir + "/not_a_picture.png", cut = dir + "/cut_short.png";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Texture::Load opens it.
    std::ofstream(text) << "hello";
    // Half of the bytes keep the header at the front, and with it the size, but not all the pixel
    // data.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size() / 2));
    EXPECT_EQ(Texture::Load(text), nullptr);
    auto damaged = Texture::Load(cut);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->width(), 33);
    // White and opaque at the size from the header: 33 * 17 * 4 = 2244 bytes of 255.
    EXPECT_EQ(damaged->pixels(), std::vector<std::uint8_t>(std::size_t(33) * 17 * 4, 255));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture: cannot read " + cut + " (outofdata)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture: cannot read " + text + " (unknown image type)"));
}

TEST(ImageTest, OnlyAFilesUnchangedPictureCanLetGoOfItsPixels) {
    std::string dir = ::testing::TempDir();
    std::string path = dir + "/drop_quadrants.png";
    ASSERT_TRUE(Png::Write(path, Quadrants(33, 17)));
    auto tex = Texture::Load(path);
    ASSERT_TRUE(tex);
    // A copy, not a reference, since the texture's own pixels are about to be dropped.
    const std::vector<std::uint8_t> original = tex->pixels();
    EXPECT_TRUE(tex->DropPixels());
    EXPECT_FALSE(tex->pixelsInMemory());
    EXPECT_EQ(tex->pixels(), original) << "read from the file again";

    // Changed in place or replaced: the file is no longer its picture.
    tex->EditPixels()[0] = 7;
    // The file still has 220 in that byte, so dropping the pixels would lose the 7.
    EXPECT_FALSE(tex->DropPixels());
    EXPECT_EQ(tex->pixels()[0], 7);
    auto replaced = Texture::Load(path);
    replaced->DropPixels();
    // The new pixels arrive while the old ones are dropped, and must still cut the tie to the
    // file.
    replaced->Update(std::vector<std::uint8_t>(original.size(), 9));
    EXPECT_FALSE(replaced->DropPixels());
    EXPECT_EQ(replaced->pixels()[5], 9);
    EXPECT_FALSE(Texture::FromRGBA(1, 1, original.data())->DropPixels()) << "made in memory";

    // A file that changed size under it gives a white picture of the old size and an error.
    auto moved = Texture::Load(path);
    // The texture took its size, 33 x 17, from the file before the next line overwrites it with an
    // 8 x 8 picture.
    moved->DropPixels();
    ASSERT_TRUE(Png::Write(path, Quadrants(8, 8)));
    LogCapture log;
    EXPECT_EQ(moved->pixels(), std::vector<std::uint8_t>(original.size(), 255));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture: " + path + " is no longer 33x17"));
}

// Rows streamed from a PNG, a few at a time, are the rows of the whole decode, whatever the
// file's kind of pixels; other cases are refused so that the caller decodes whole.
TEST(ImageTest, APngsRowsStreamedInBandsAreItsWholeDecode) {
    const std::string dir = ::testing::TempDir();
    for (int channels : {3, 4}) {   // RGB (filled to opaque RGBA), RGBA
        // Nine rows in bands of four give 4, 4 and 1, so the short last band is covered too.
        Image img(13, 9, channels);
        // 37 is odd, so the byte values repeat only after 256 steps. Swapped channels or shifted
        // rows would therefore show up in the comparison.
        for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = std::uint8_t(i * 37 + 11);
        const std::string path = dir + "/rows_" + std::to_string(channels) + ".png";
        ASSERT_TRUE(Png::Write(path, img));
        auto tex = Texture::Load(path);
        ASSERT_TRUE(tex);
        std::vector<std::uint8_t> streamed;
        int next = 0;
        ASSERT_TRUE(tex->ReadRows(4, [&](int top, int n, const std::uint8_t* rows) {
            EXPECT_EQ(top, next);
            EXPECT_EQ(n, std::min(4, 9 - top));
            next = top + n;
            // The band is copied during the callback. A row is 13 * 4 = 52 bytes even when the
            // file is RGB.
            streamed.insert(streamed.end(), rows, rows + std::size_t(n) * 13 * 4);
        })) << channels;
        EXPECT_EQ(next, 9);
        // This has to come before the next line, where pixels() loads the whole picture.
        EXPECT_FALSE(tex->pixelsInMemory()) << "streaming keeps nothing";
        EXPECT_EQ(streamed, tex->pixels()) << channels << " channels";
        EXPECT_FALSE(tex->ReadRows(4, [](int, int, const std::uint8_t*) { ADD_FAILURE(); })) << "in memory now";
    }

    const std::string jpeg = dir + "/rows.jpg";
    const std::vector<std::uint8_t> bytes = Jpeg::Encode(Quadrants(16, 8), 90);
    std::ofstream(jpeg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto photo = Texture::Load(jpeg);
    ASSERT_TRUE(photo);
    EXPECT_FALSE(photo->ReadRows(4, [](int, int, const std::uint8_t*) { ADD_FAILURE(); })) << "not a PNG";

    // Cut short past its header: the rows it still has, then white, and an error line.
    const std::vector<std::uint8_t> png = Png::Encode(Quadrants(64, 64));
    const std::string cut = dir + "/rows_cut.png";
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size() / 2));
    auto damaged = Texture::Load(cut);
    ASSERT_TRUE(damaged);
    LogCapture log;
    int white = 0, rows = 0;
    // ReadRows still reports success for the damaged file, and the caller still gets all 64 rows.
    ASSERT_TRUE(damaged->ReadRows(8, [&](int, int n, const std::uint8_t* px) {
        rows += n;
        // No quadrant colour contains 255, so a band with any decoded row in it can't pass for
        // white. Bands are counted whole, 8 rows at a time.
        if (std::all_of(px, px + std::size_t(n) * 64 * 4, [](std::uint8_t v) { return v == 255; })) white += n;
    }));
    EXPECT_EQ(rows, 64);
    EXPECT_GE(white, 8);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture: cannot read " + cut + " (Read Error)"));
}

TEST(ImageTest, HeadlessCaptureIsTheClearColourAtTheAskedSize) {
    kit::HeadlessWorld world;
    Camera* cam = nullptr;
    world.Open("Photo", [&](Scene& s) { cam = &s.CreateObject("Main Camera").AddComponent<Camera>(); });
    cam->backgroundColor = {1.0f, 0.5f, 0.0f, 1.0f};
    Image shot = ScreenCapture::CaptureCamera(*cam, 64, 48);
    // Asserted rather than expected, because the pixel reads below need an image of this size.
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    EXPECT_EQ(shot.at(10, 10)[0], 255);
    // 0.5 * 255 = 127.5, which is stored as 128.
    EXPECT_EQ(shot.at(10, 10)[1], 128);
    EXPECT_EQ(cam->targetTexture, nullptr);   // pointed back at the screen
}

}  // namespace
}  // namespace mt
