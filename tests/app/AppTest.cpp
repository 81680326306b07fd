#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/render/Image.h"

namespace {

std::string Dir() {
    const char* d = std::getenv("MOSSYTRAIL_DATA_DIR");
    std::string dir = d ? d : "/tmp/mossytrail-app-test";
    std::system(("mkdir -p '" + dir + "'").c_str());
    return dir;
}

// Runs the game binary; returns its exit code.
int RunGame(const std::string& env, const std::string& args, const std::string& logName) {
    std::string cmd = "cd '" + Dir() + "' && " + env + " '" MOSSYTRAIL_BIN "' " + args + " > '" + Dir() + "/" + logName +
                      "' 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

constexpr int kNoDisplay = 3;
const char* kOffscreen = "SDL_VIDEODRIVER=offscreen";

TEST(AppTest, WithoutADisplayTheWindowedGameSaysSoAndExits) {
    int rc = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 2", "nodisplay.log");
    EXPECT_EQ(rc, kNoDisplay);
    EXPECT_NE(Read(Dir() + "/nodisplay.log").find("run with --headless"), std::string::npos);
    EXPECT_EQ(RunGame("env -u DISPLAY -u WAYLAND_DISPLAY", "--headless --frames 5", "headless.log"), 0);
}

TEST(AppTest, ScreenshotOfTheDemoShowsTheSceneAndTheCornerCamera) {
    std::string png = Dir() + "/demo.png";
    std::remove(png.c_str());
    int rc = RunGame(kOffscreen, "--scene Demo --frames 8 --seed 5 --no-vsync --screenshot '" + png + "'", "shot.log");
    if (rc == kNoDisplay) GTEST_SKIP() << Read(Dir() + "/shot.log");
    ASSERT_EQ(rc, 0) << Read(Dir() + "/shot.log");
    std::ifstream in(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto img = mt::Png::Decode(bytes);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < img->height; y += 3)
        for (int x = 0; x < img->width; x += 3) {
            const std::uint8_t* p = img->at(x, y);
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 500u);   // lit, shaded, fogged: far from blank
    // The corner camera clears to sand; its top-left pixel (x 1050, y 482 from the top) shows it,
    // the main view right beside it does not.
    const std::uint8_t* corner = img->at(1052, 484);
    EXPECT_NEAR(corner[0], 237, 3);
    EXPECT_NEAR(corner[1], 219, 3);
    EXPECT_NEAR(corner[2], 179, 3);
    const std::uint8_t* beside = img->at(1040, 484);
    EXPECT_FALSE(std::abs(beside[0] - 237) < 4 && std::abs(beside[1] - 219) < 4);
}

// A scripted session (button clicks, a toggle, a slider drag, a click on the ground, tilt by
// keys) is played in the window with live frame timing and recorded; the recording replayed
// headless twice ends in the same state both times and as the live session.
TEST(AppTest, RecordedSessionReplaysHeadlessToTheSameState) {
    std::string d = Dir();
    std::ofstream(d + "/script.txt") << "10 down 0 1040 519\n12 up 0 1040 519\n"
                                        "20 down 0 1040 519\n21 up 0 1040 519\n"
                                        "30 down 0 1040 450\n32 up 0 1040 450\n"
                                        "40 down 0 1113 395\n42 move 0 1000 395\n44 move 0 900 395\n46 up 0 900 395\n"
                                        "60 down 0 300 200\n61 up 0 300 200\n"
                                        "70 key_down Right\n100 key_up Right\n";
    int rc = RunGame(kOffscreen,
                 "--scene Demo --seed 99 --frames 150 --no-vsync --input-script script.txt --record rec.txt --state-out live.txt",
                 "live.log");
    if (rc == kNoDisplay) GTEST_SKIP() << Read(d + "/live.log");
    ASSERT_EQ(rc, 0) << Read(d + "/live.log");
    ASSERT_EQ(RunGame("", "--headless --scene Demo --replay rec.txt --state-out replay1.txt", "r1.log"), 0) << Read(d + "/r1.log");
    ASSERT_EQ(RunGame("", "--headless --scene Demo --replay rec.txt --state-out replay2.txt", "r2.log"), 0);
    ASSERT_EQ(RunGame("", "--headless --scene Demo --seed 99 --frames 150 --state-out idle.txt", "idle.log"), 0);

    std::string live = Read(d + "/live.txt"), r1 = Read(d + "/replay1.txt"), r2 = Read(d + "/replay2.txt");
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(r1, live);
    EXPECT_NE(live, Read(d + "/idle.txt"));   // the input changed the game
    // Two clicks on the button and one on the second toggle, whatever else the session did.
    EXPECT_NE(live.find("clicks=2 toggle=1"), std::string::npos) << live;

    std::string rec = Read(d + "/rec.txt");
    EXPECT_NE(rec.find("seed 99"), std::string::npos);
    EXPECT_NE(rec.find("10 down 0 1040 519"), std::string::npos);
    EXPECT_NE(rec.find("149 dt "), std::string::npos);
}

// The frame log is how a hitch is found with its cause: one line per frame, numbered as the
// engine counts, the level's build in the first.
TEST(AppTest, FrameLogHasEveryFrameWithWhatHappenedInIt) {
    std::string d = Dir();
    std::remove((d + "/frames.txt").c_str());
    int rc = RunGame(kOffscreen, "--scene Level --level 1 --frames 6 --no-vsync --quality low --frame-log frames.txt",
                     "framelog.log");
    if (rc == kNoDisplay) GTEST_SKIP() << Read(d + "/framelog.log");
    ASSERT_EQ(rc, 0) << Read(d + "/framelog.log");
    std::istringstream lines(Read(d + "/frames.txt"));
    std::string line;
    int expected = 1;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int frame = 0;
        double ms = -1.0;
        fields >> frame >> ms;
        EXPECT_EQ(frame, expected) << line;
        EXPECT_GT(ms, 0.0) << line;
        if (frame == 1) {
            EXPECT_NE(line.find("scene built Level"), std::string::npos) << line;
        }
        ++expected;
    }
    EXPECT_EQ(expected, 6);   // frames 1..5: the last frame's time ends with the run
    std::string out = Read(d + "/framelog.log");
    EXPECT_NE(out.find("stats (whole run): fps"), std::string::npos) << out;
    // Fewer frames than the list keeps: every one is listed, with its notes.
    for (int f = 1; f <= 5; ++f)
        EXPECT_NE(out.find("stats worst frame " + std::to_string(f) + ": "), std::string::npos) << f << out;
    EXPECT_NE(out.find("ms | object made from Player, scene built Level"), std::string::npos) << out;

    EXPECT_EQ(RunGame(kOffscreen, "--scene Level --level 1 --frames 2 --no-vsync --frame-log no/such/dir/f.txt", "nolog.log"), 4);
    EXPECT_NE(Read(d + "/nolog.log").find("Cannot write the frame log"), std::string::npos);
}

}  // namespace
