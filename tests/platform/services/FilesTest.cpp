/*
 * Exercises file access inside a temporary directory: where the persistent data path comes from,
 * whole-file writes, the boundary of the packaged data and fetches that finish a frame later. The
 * fixture saves four environment variables and points the packaged path at an assets folder; the
 * tests put their input there, and TearDown undoes the process-wide changes. The fetch test adds a
 * behaviour that records completion at fixed points of a frame, so that the world can be stepped
 * and the records compared.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "TempDir.h"
#include "kit/HeadlessWorld.h"
#include "platform/services/FetchModule.h"
#include "platform/services/Files.h"

namespace mt {
namespace {

namespace fs = std::filesystem;

// Restores the environment and the overrides a test changes.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"MOSSYTRAIL_DATA_DIR", "XDG_DATA_HOME", "HOME", "MOSSYTRAIL_ASSETS"}) {
            const char* v = getenv(name);
            // nullopt marks a variable that was not set, so that TearDown unsets it again instead
            // of leaving it set but empty.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        Files::SetPackagedDataPath(dir_.path() / "assets");
        // Put only opens a stream and creates no folders, so the levels folder has to exist before
        // a test calls it.
        fs::create_directories(dir_.path() / "assets" / "levels");
    }
    void TearDown() override {
        for (auto& [name, v] : saved_) v ? setenv(name.c_str(), v->c_str(), 1) : unsetenv(name.c_str());
        // Both paths are static state that outlives the fixture; left alone, they would leak into
        // the next test.
        Files::SetPackagedDataPath("");
        Files::SetPersistentDataPath("");
    }
    void Put(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir_.path() / "assets" / rel, std::ios::binary) << bytes;
    }
    test::TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FilesTest, PersistentDataPathFollowsTheEnvironment) {
    const std::string d = dir_.path().string();
    using Env = std::optional<std::string>;
    // The rows take away one source after another: the override wins, then MOSSYTRAIL_DATA_DIR,
    // then XDG_DATA_HOME with /mossytrail appended, then HOME with /.local/share/mossytrail. A
    // relative XDG_DATA_HOME is passed over, so that row ends at the HOME path.
    struct Case {
        std::string override;
        Env dataDir, xdg, home;
        std::string expected;
    } cases[] = {
        {d + "/set", d + "/env", d + "/xdg", d, d + "/set"},
        {"", d + "/env", d + "/xdg", d, d + "/env"},
        {"", std::nullopt, d + "/xdg", d, d + "/xdg/mossytrail"},
        {"", std::string(""), d + "/xdg", d, d + "/xdg/mossytrail"},   // empty counts as unset
        {"", std::nullopt, std::string("relative/xdg"), d, d + "/.local/share/mossytrail"},
        {"", std::nullopt, std::nullopt, d, d + "/.local/share/mossytrail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::pair<const char*, const Env*> vars[] = {
            {"MOSSYTRAIL_DATA_DIR", &c.dataDir}, {"XDG_DATA_HOME", &c.xdg}, {"HOME", &c.home}};
        // All three variables are set or unset for every row, so nothing carries over from the row
        // before.
        for (auto [name, value] : vars) *value ? setenv(name, (*value)->c_str(), 1) : unsetenv(name);
        Files::SetPersistentDataPath(c.override);
        std::string path = Files::PersistentDataPath();
        EXPECT_EQ(path, c.expected);
        EXPECT_TRUE(fs::is_directory(path)) << "created on first use";
    }
}

TEST_F(FilesTest, WriteReplacesTheFileWholeAndLeavesNoTemporary) {
    const std::string target = dir_ / "photos/photo_1.jpg";   // missing folder is created
    // The second content is far shorter than the first, so a write that did not replace everything
    // would leave some of the 100000 old bytes in the read.
    std::vector<std::uint8_t> first(100000, 0xAB), second = {1, 2, 3};
    ASSERT_TRUE(Files::WriteBytes(target, first));
    EXPECT_EQ(Files::ReadBytes(target), first);
    ASSERT_TRUE(Files::WriteBytes(target, second));
    EXPECT_EQ(Files::ReadBytes(target), second);
    ASSERT_TRUE(Files::WriteText(dir_ / "photos/note.txt", "hello\n"));
    EXPECT_EQ(Files::ReadText(dir_ / "photos/note.txt"), "hello\n");
    // Only the photo and the note may remain; a temporary left behind would make the count three.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir_.path() / "photos")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2);

    EXPECT_TRUE(Files::Exists(target));
    EXPECT_TRUE(Files::Delete(target));
    EXPECT_FALSE(Files::Exists(target));
    EXPECT_FALSE(Files::Delete(target));
    EXPECT_FALSE(Files::ReadBytes(target));
    EXPECT_FALSE(Files::ReadText(dir_.path().string()));   // a directory is not a file

    // A target that cannot be written (its folder is a file) fails without leaving anything.
    LogCapture log;
    EXPECT_FALSE(Files::WriteBytes(dir_ / "photos/note.txt/x", second));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
}

TEST_F(FilesTest, PackagedPathsStayInsideThePackagedData) {
    Put("levels/Level001.dat", "L1");
    EXPECT_EQ(Files::ReadPackagedText("levels/Level001.dat"), "L1");
    EXPECT_EQ(Files::ReadPackagedText("./levels/Level001.dat"), "L1");
    EXPECT_FALSE(Files::ReadPackagedText("levels/Level002.dat"));
    // Both relative escapes below resolve to this existing file, so a refusal cannot be mistaken
    // for a file that is simply missing.
    std::ofstream(dir_.path() / "secret.txt") << "outside";
    for (const char* bad : {"../secret.txt", "levels/../../secret.txt", "/etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Files::PackagedPath(bad));
        EXPECT_FALSE(Files::ReadPackagedText(bad));
    }
}

// Starts a fetch from Update and records what it saw on the starting frame.
class Fetcher : public Behaviour {
    MT_COMPONENT(Fetcher)
public:
    std::string path;
    std::shared_ptr<PackagedFetch> fetch;
    // Both flags start as true, so a hook that never ran fails the test instead of passing it.
    bool doneOnStartFrame = true;
    bool doneAtLateUpdate = true;
    std::uint64_t startFrame = 0;
    void Update() override {
        // Update runs again on later frames; the guard keeps a single fetch and its start frame.
        if (fetch) return;
        fetch = PackagedFetch::Start(path);
        startFrame = Time::frameCount();
        doneOnStartFrame = fetch->isDone();
    }
    void LateUpdate() override {
        // Without the frame check, LateUpdate on the next frame would overwrite the record with
        // the finished state.
        if (fetch && Time::frameCount() == startFrame) doneAtLateUpdate = fetch->isDone();
    }
};

TEST_F(FilesTest, FetchCompletesOnTheFrameAfterItStarted) {
    // The explicit length keeps the zero byte in the middle; built from the bare literal, the
    // string would end after its first byte.
    Put("levels/Level001.dat", std::string("\x01\x00\x02", 3));
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {
        {"levels/Level001.dat", true},
        {"levels/Level049.dat", false},   // missing: an error, but only when the fetch completes
        {"../secret.txt", false},         // escapes the packaged data: never read
        {"/etc/hostname", false},
    };
    std::ofstream(dir_.path() / "secret.txt") << "outside";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        kit::HeadlessWorld world;
        Fetcher* fetcher = nullptr;
        world.Open("Level", [&](Scene&) {
            fetcher = &GameObject::Create("fetcher").AddComponent<Fetcher>();
            fetcher->path = c.path;
        });
        // Opening the scene has already run the starting frame, so the fetch exists and both hooks
        // have recorded their flags.
        ASSERT_TRUE(fetcher && fetcher->fetch);
        EXPECT_FALSE(fetcher->doneOnStartFrame);
        EXPECT_FALSE(fetcher->doneAtLateUpdate);
        EXPECT_FALSE(fetcher->fetch->isDone());
        // One step completes a fetch whether it succeeds or fails; errors take no shortcut.
        world.Step();
        const PackagedFetch& f = *fetcher->fetch;
        ASSERT_TRUE(f.isDone());
        EXPECT_EQ(f.path(), c.path);
        if (c.ok) {
            EXPECT_EQ(f.error(), "");
            EXPECT_EQ(f.bytes(), (std::vector<std::uint8_t>{1, 0, 2}));
        } else {
            EXPECT_NE(f.error(), "");
            EXPECT_TRUE(f.bytes().empty());
        }
        // Failed fetches must leave the pending list too.
        EXPECT_EQ(world.engine().Module<FetchModule>().pendingCount(), 0u);
    }
}

}  // namespace
}  // namespace mt
