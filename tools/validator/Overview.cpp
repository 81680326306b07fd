/*
 * Turns the bot's finished runs into two PNG images: a sheet of top-down level maps, and a bar
 * plot of difficulty. Both writers allocate one image, paint it back to front with the small
 * drawing helpers, where later shapes cover earlier ones, and return the result of the PNG write.
 * Every helper ends in the same clipped pixel write. The chapter lookup is shared, so a level gets
 * the same chapter colour in both images.
 */
#include "Overview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/render/Image.h"

namespace mt {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb kGround{196, 222, 160}, kSolid{96, 72, 52}, kWater{70, 130, 210}, kBridge{214, 176, 110},
    kBur{150, 60, 170}, kSpring{240, 140, 30}, kFloor{226, 214, 170}, kPatrol{220, 30, 30}, kFood{250, 220, 0},
    kMagic{40, 220, 220}, kStart{255, 255, 255}, kExit{0, 0, 0}, kPath{30, 40, 120}, kPaper{245, 245, 240};
// Both writers index this by chapter modulo its size, so a ninth chapter starts again with the
// first colour.
constexpr std::array<Rgb, 8> kChapters{{{120, 190, 90}, {150, 90, 160}, {70, 120, 90}, {200, 150, 60},
                                        {60, 130, 200}, {110, 110, 120}, {40, 90, 50}, {190, 80, 60}}};

// Pixels outside the image are dropped here, so the shapes built on it may overhang an edge
// without checks of their own.
void Put(Image& img, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    std::uint8_t* p = img.at(x, y);
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
}
// Both corners are included and may come in any order. The sheet relies on this, because flipping
// z swaps the top and bottom of each box.
void Fill(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Put(img, x, y, c);
}
// Stamps a square of side 2 * thick + 1 at about one-pixel intervals. At least one step is taken,
// so two equal points still draw a mark and never divide by zero.
void Line(Image& img, glm::vec2 a, glm::vec2 b, Rgb c, int thick = 0) {
    const int steps = std::max(1, int(glm::length(b - a)));
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 p = a + (b - a) * (float(i) / float(steps));
        Fill(img, int(p.x) - thick, int(p.y) - thick, int(p.x) + thick, int(p.y) + thick, c);
    }
}
void Dot(Image& img, glm::vec2 p, int r, Rgb c) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r) Put(img, int(p.x) + dx, int(p.y) + dy, c);
}

// Digits 3 x 5, a row of bits each.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7},
                                                                {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
                                                                {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7},
                                                                {7, 5, 7, 1, 7}}};
// Bit 4 of a row is the left column, so a row of 6 sets the left and middle cells. Each digit
// advances by four cells, three of shape and one of gap. n must not be negative, since only digits
// have a shape.
void Number(Image& img, int x, int y, int n, int px, Rgb c) {
    const std::string text = std::to_string(n);
    for (char ch : text) {
        const auto& d = kDigits[std::size_t(ch - '0')];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (d[std::size_t(row)] & (4 >> col)) Fill(img, x + col * px, y + row * px, x + col * px + px - 1, y + row * px + px - 1, c);
        x += 4 * px;
    }
}

}  // namespace

// Expects the starts in ascending order, as the last one not above the level wins: with starts 1,
// 6, 12, level 7 gives 1. A level before the first start, or an empty list, gives 0.
int ChapterOf(int level, const std::vector<int>& chapterStarts) {
    int chapter = 0;
    for (std::size_t i = 0; i < chapterStarts.size(); ++i)
        if (level >= chapterStarts[i]) chapter = int(i);
    return chapter;
}

bool WriteOverviewSheet(const std::string& path, const std::vector<LevelRun>& runs,
                        const std::vector<int>& chapterStarts) {
    constexpr int kTile = 320, kPad = 14, kColumns = 10;
    // Rounds up, so 41 runs take 5 rows. With no runs the image still gets one blank row.
    const int rows = int((runs.size() + kColumns - 1) / kColumns);
    Image img(kColumns * kTile, std::max(1, rows) * kTile);
    Fill(img, 0, 0, img.width - 1, img.height - 1, kPaper);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const LevelRun& run = runs[i];
        const LevelPicture& pic = run.picture;
        const int ox = int(i % kColumns) * kTile, oy = int(i / kColumns) * kTile;
        const Rgb chapter = kChapters[std::size_t(ChapterOf(run.level, chapterStarts)) % kChapters.size()];
        Fill(img, ox + 2, oy + 2, ox + kTile - 3, oy + 12, chapter);
        Number(img, ox + 6, oy + 3, run.level, 2, kExit);
        const glm::vec2 size = pic.hi - pic.lo;
        // A picture without extent would divide by zero below, so its tile keeps just the coloured
        // strip and number.
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        // One scale for both axes keeps proportions. The extra 10 pixels in height, with the
        // centre moved down by 10, keep the map clear of the strip: it spans at most 29 to 311
        // within the tile.
        const float scale = std::min((kTile - 2 * kPad) / size.x, (kTile - 2 * kPad - 10) / size.y);
        const glm::vec2 origin(ox + kTile / 2.0f, oy + 10 + kTile / 2.0f);
        const glm::vec2 mid = (pic.lo + pic.hi) * 0.5f;
        // North (+z) up, east (+x) right.
        auto to = [&](glm::vec2 w) { return origin + glm::vec2(w.x - mid.x, mid.y - w.y) * scale; };
        Fill(img, int(to(pic.lo).x), int(to(pic.lo).y), int(to(pic.hi).x), int(to(pic.hi).y), kGround);
        // One pass per kind fixes what covers what, whatever the order of the boxes: a bridge must
        // come after the water it crosses.
        for (LevelPicture::Kind layer : {LevelPicture::Floor, LevelPicture::Water, LevelPicture::Bridge, LevelPicture::Solid,
                                         LevelPicture::Bur, LevelPicture::Spring})
            for (const LevelPicture::Box& b : pic.boxes) {
                if (b.kind != layer) continue;
                const Rgb c = layer == LevelPicture::Floor    ? kFloor
                              : layer == LevelPicture::Water  ? kWater
                              : layer == LevelPicture::Bridge ? kBridge
                              : layer == LevelPicture::Solid  ? kSolid
                              : layer == LevelPicture::Bur    ? kBur
                                                              : kSpring;
                const glm::vec2 a = to(b.lo), z = to(b.hi);
                Fill(img, int(a.x), int(a.y), int(z.x), int(z.y), c);
            }
        for (std::size_t k = 1; k < run.path.size(); ++k) Line(img, to(run.path[k - 1]), to(run.path[k]), kPath);
        for (const auto& route : pic.patrols) {
            // The modulo joins the last point back to the first, drawing the route as a closed
            // loop.
            for (std::size_t k = 0; k < route.size(); ++k)
                Line(img, to(route[k]), to(route[(k + 1) % route.size()]), kPatrol, 1);
            Dot(img, to(route.front()), 4, kPatrol);
        }
        for (const glm::vec2& f : pic.foods) Dot(img, to(f), 3, kFood);
        for (const glm::vec2& m : pic.magics) Dot(img, to(m), 4, kMagic);
        Dot(img, to(pic.start), 5, kStart);
        Dot(img, to(pic.exit), 5, kExit);
    }
    return Png::Write(path, img);
}

bool WriteDifficultyPlot(const std::string& path, const std::vector<LevelRun>& runs,
                         const std::vector<int>& chapterStarts) {
    constexpr int kBar = 24, kHeight = 420, kBase = 390, kLeft = 20;
    Image img(kLeft * 2 + int(runs.size()) * kBar, kHeight);
    Fill(img, 0, 0, img.width - 1, img.height - 1, kPaper);
    // Starting at 1 keeps the scale finite when there are no runs or all figures are zero.
    float top = 1.0f;
    for (const LevelRun& r : runs) top = std::max(top, r.difficulty());
    // The highest figure reaches y = 30. With a top of 12 a unit is 30 pixels, so a figure of 4
    // gives a bar 120 high.
    const float perUnit = (kBase - 30) / top;
    // Grid lines every 5 units of difficulty.
    for (float v = 5.0f; v < top; v += 5.0f) Fill(img, kLeft, kBase - int(v * perUnit), img.width - kLeft, kBase - int(v * perUnit), {220, 220, 215});
    // The extra slot gives chapter 0 a place even when no chapter starts were passed.
    std::vector<float> sum(chapterStarts.size() + 1, 0.0f);
    std::vector<int> count(sum.size(), 0), first(sum.size(), -1), last(sum.size(), -1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int ch = ChapterOf(runs[i].level, chapterStarts);
        const Rgb c = kChapters[std::size_t(ch) % kChapters.size()];
        const int x = kLeft + int(i) * kBar;
        Fill(img, x + 3, kBase - int(runs[i].difficulty() * perUnit), x + kBar - 3, kBase, c);
        if (!runs[i].passed()) Fill(img, x + 3, kBase + 2, x + kBar - 3, kBase + 6, kPatrol);
        // At this size two digits are 21 pixels wide, which fits the 24 of one bar.
        if (runs[i].level % 5 == 0) Number(img, x + 2, kBase + 10, runs[i].level, 3, kExit);
        sum[std::size_t(ch)] += runs[i].difficulty();
        ++count[std::size_t(ch)];
        if (first[std::size_t(ch)] < 0) first[std::size_t(ch)] = x;
        last[std::size_t(ch)] = x + kBar;
    }
    for (std::size_t ch = 0; ch < sum.size(); ++ch) {
        // Chapters with no runs have no mean to divide out and no bars to span.
        if (!count[ch]) continue;
        const int y = kBase - int(sum[ch] / float(count[ch]) * perUnit);
        Fill(img, first[ch], y - 1, last[ch], y + 1, kExit);
    }
    Fill(img, kLeft, kBase, img.width - kLeft, kBase + 1, kExit);
    return Png::Write(path, img);
}

}  // namespace mt
