/*
 * Tests the settings store kept in a database file: values across a reopening, a process killed
 * while saving, damaged content, a locked or read-only file, and the fallback to memory. Tests of
 * persistence close the store and open the same path again, because reading through the same
 * object would only show its unsaved view. The helpers damage or inspect the file behind the
 * store's back, and log captures tell a reported recovery from a silent one. The last tests cover
 * the memory store and the lookup through Settings.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "kit/HeadlessWorld.h"
#include "platform/engine/Log.h"
#include "platform/services/Files.h"
#include "platform/services/MemorySettingsStore.h"
#include "platform/services/SqliteSettingsStore.h"

namespace mt {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, so a kept copy can be compared with its original. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on its own connection, past the store. A failed ASSERT returns from this helper only,
// not from the calling test.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message, so it must be freed with its own function; with no error the
    // pointer is null and this does nothing.
    sqlite3_free(err);
    sqlite3_close(db);
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind limited to position 0 is a starts-with test. Names with -wal are left out, so a
        // log set aside next to its database is not counted as a second copy.
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

TEST(SqliteSettingsStore, ValuesSurviveARestartOnlyAfterSave) {
    test::TempDir dir;
    const std::string path = dir / "settings.db";
    // Quotes and SQL in keys and values go through bound parameters untouched.
    const std::string tricky = "it's \"x\"'); DROP TABLE settings; --";
    {
        // This store closes without Save, and the next block must find none of its keys.
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        store->SetInt("curr_level", 7);
        store->SetFloat("musicVol", -12.5f);
        store->SetString(tricky, tricky);
        EXPECT_EQ(store->GetInt("curr_level"), 7);   // reads see unsaved changes
        EXPECT_EQ(store->GetString(tricky), tricky);
    }
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("curr_level"));
        EXPECT_FALSE(store->HasKey(tricky));
        store->SetInt("curr_level", 7);
        store->SetFloat("musicVol", -12.5f);
        store->SetString(tricky, tricky);
        store->SetInt("max_level", 9);
        ASSERT_TRUE(store->Save());
        store->SetInt("curr_level", 8);   // after the save: lost with the process
        // A deletion waits for Save just like a write, so max_level is still 9 at the next open.
        store->DeleteKey("max_level");
    }
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("curr_level"), 7);
        // -12.5 has an exact binary form, so comparing for equality is sound here.
        EXPECT_EQ(store->GetFloat("musicVol"), -12.5f);
        EXPECT_EQ(store->GetString(tricky), tricky);
        EXPECT_EQ(store->GetInt("max_level"), 9);
        // A key of another type reads as missing, but exists.
        EXPECT_EQ(store->GetInt("musicVol", 42), 42);
        EXPECT_EQ(store->GetString("curr_level", "none"), "none");
        EXPECT_TRUE(store->HasKey("musicVol"));

        store->DeleteKey("max_level");
        store->SetString("curr_level", "now a string");   // a key may change type
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("max_level"));
        EXPECT_EQ(store->GetString("curr_level"), "now a string");
        // The order counts: Save has to apply the clearing first and the later consent value after
        // it, or consent would be lost too.
        store->DeleteAll();
        store->SetInt("consent", 2);
        EXPECT_FALSE(store->HasKey("musicVol"));
        ASSERT_TRUE(store->Save());
    }
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("consent"), 2);
    EXPECT_FALSE(store->HasKey("musicVol"));
    EXPECT_FALSE(store->HasKey(tricky));
}

// A child loops set + Save with a rising counter and reports each committed value on a pipe;
// it is killed with SIGKILL mid-loop. The store must then hold the last reported value (or the
// one whose report the kill cut off), with all keys of that save together.
TEST(SqliteSettingsStore, KillDuringSavesKeepsTheLastCommit) {
    test::TempDir dir;
    const std::string path = dir / "settings.db";
    constexpr int kKeys = 20;
    // Carried over the rounds, because they all use the same file and the counter goes on rising.
    int lastReported = 0;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            // If the test process itself dies, the kernel kills the child, which would otherwise
            // go on saving.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Opened after the fork, since a SQLite connection must not be carried into a child
            // process.
            auto store = SqliteSettingsStore::Open(path);
            // _exit leaves at once, without running the exit handlers and destructors inherited
            // from the test process.
            if (!store) _exit(2);
            for (int next = store->GetInt("counter") + 1; next < 1000000; ++next) {
                for (int k = 0; k < kKeys; ++k) store->SetInt("key" + std::to_string(k), next);
                store->SetInt("counter", next);
                if (!store->Save()) _exit(3);
                // Written only after Save succeeded, so each number on the pipe stands for a
                // finished commit. A write this small to a pipe is atomic, so the parent cannot
                // receive half a number.
                if (write(fds[1], &next, sizeof next) != sizeof next) _exit(4);
            }
            _exit(0);
        }
        // The parent has to give up its own write end; otherwise the draining read after the kill
        // would wait forever instead of seeing the end of the pipe.
        close(fds[1]);
        // The five rounds wait for 5, 28, 51, 74 and 97 reports.
        const int wanted = 5 + round * 23;   // kill at different points of the loop
        int got = 0, value = 0;
        while (got < wanted && read(fds[0], &value, sizeof value) == sizeof value) {
            EXPECT_GT(value, lastReported);
            lastReported = value;
            ++got;
        }
        ASSERT_EQ(got, wanted) << "the child stopped early";
        // The child may have reported more values before the signal landed. They are still in the
        // pipe, so the next loop drains it to find the true last report.
        kill(pid, SIGKILL);
        while (read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Proves that the signal ended the child, not one of its own exits.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        // If 40 was the last report, the kill may have come after the commit of 41 but before its
        // report, so 41 is right too. A stored 39 would mean a lost commit.
        int counter = store->GetInt("counter");
        EXPECT_TRUE(counter == lastReported || counter == lastReported + 1)
            << "round " << round << ": stored " << counter << ", last reported " << lastReported;
        // A key that differs from the counter would mean that only part of a save was applied.
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store->GetInt("key" + std::to_string(k)), counter);
        lastReported = counter;
    }
}

// One way to spoil a settings file. make has to leave a file at the path, because the test reads
// it back as the original to compare with the kept copy.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

TEST(SqliteSettingsStore, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const DamageCase cases[] = {
        {"garbage",
         [](const std::string& p) {
             std::string junk;
             for (int i = 0; i < 300; ++i) junk += "not a database at all ";
             WriteAll(p, junk);
         }},
        {"short garbage", [](const std::string& p) { WriteAll(p, "xyz"); }},
        {"foreign tables", [](const std::string& p) { Sql(p, "CREATE TABLE players (name TEXT)"); }},
        {"wrong columns",
         [](const std::string& p) {
             // A sound database whose settings table has two columns, while the store's own table
             // takes three values per row. Finding a table of the right name is therefore not
             // enough.
             Sql(p, "CREATE TABLE settings (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;"
                    "INSERT INTO settings VALUES ('curr_level', 3)");
         }},
        {"damaged pages",
         [](const std::string& p) {
             {
                 // The inner block closes the store before the file is read. Closing the last
                 // connection moves the write-ahead log into the main file, so the rows are in the
                 // bytes that get damaged.
                 auto store = SqliteSettingsStore::Open(p);
                 ASSERT_TRUE(store);
                 for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
                 ASSERT_TRUE(store->Save());
             }
             std::string bytes = ReadAll(p);
             // The 400 values of 40 characters alone take 16000 bytes, more than the 12288 needed
             // here.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // The first 4096 bytes stay intact, so the file still starts like a database and the
             // damage shows only further in. The pattern is fixed, so every run spoils the file
             // the same way.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = char(i * 31);
             WriteAll(p, bytes);
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir / "settings.db";
        c.make(path);
        // Read before the store is opened, because opening moves the damaged content aside.
        const std::string original = ReadAll(path);

        LogCapture log;
        std::shared_ptr<ISettingsStore> store = OpenSettingsStore(path);
        // A memory store would be just as empty and pass the key checks below, so the type is
        // checked first.
        ASSERT_TRUE(dynamic_cast<SqliteSettingsStore*>(store.get())) << "fell back to memory";
        EXPECT_FALSE(store->HasKey("curr_level"));
        EXPECT_FALSE(store->HasKey("key1"));
        auto errors = log.texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is damaged"), std::string::npos) << errors[0];

        auto copies = CorruptCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(ReadAll(copies[0]) == original) << "the kept copy differs from the damaged file";
        // The error has to name the copy, so that the path in the log leads to the old data.
        EXPECT_NE(errors[0].find(copies[0].string()), std::string::npos) << errors[0];

        store->SetInt("curr_level", 4);
        ASSERT_TRUE(store->Save());
        // Closes the connection, so the value read next comes from the file.
        store.reset();
        auto reopened = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetInt("curr_level"), 4);
        // Still one copy: the fresh file must not be taken for damaged at the next open.
        EXPECT_EQ(CorruptCopies(dir.path()).size(), 1u);
    }
}

TEST(SqliteSettingsStore, AnUnreadableRowIsSkippedNotTheWholeFile) {
    test::TempDir dir;
    const std::string path = dir / "settings.db";
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        store->SetString("language", "fi");
        ASSERT_TRUE(store->Save());
    }
    // Both rows claim to be ints, but one holds a word and the other a number far beyond the int
    // range. Each costs one warning, which makes the two expected below.
    Sql(path, "INSERT INTO settings VALUES ('inputType', 'int', 'three'), ('consent', 'int', 1e30)");
    LogCapture log;
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.texts(LogLevel::Error).empty());
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(store->GetString("language"), "fi");
    EXPECT_EQ(store->GetInt("inputType", 1), 1);
    EXPECT_FALSE(store->HasKey("consent"));
    store->SetInt("inputType", 3);   // writing the key again repairs the row
    ASSERT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::Open(path)->GetInt("inputType"), 3);
}

TEST(SqliteSettingsStore, FailedSaveKeepsTheChangesForTheNextSave) {
    test::TempDir dir;
    const std::string path = dir / "settings.db";
    auto store = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(store);

    // Another connection holding the write lock makes the save fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at its first write,
    // and the save would succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("inputType", 3);
    LogCapture log;
    // Follows the outcome of the last save: true at first, false after the failure, true again
    // once a save gets through.
    EXPECT_TRUE(store->writesToDisk());
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(store->GetInt("inputType"), 3);
    EXPECT_FALSE(store->writesToDisk());   // the menu tells the player

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The value is not set again, so this save can only write it if the failed one kept the change
    // pending.
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(store->writesToDisk());
    store.reset();
    auto reopened = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("inputType"), 3);
}

TEST(SqliteSettingsStore, NoUsableFileFallsBackToMemory) {
    test::TempDir dir;
    // A directory where the file should be: neither openable nor damaged.
    const std::string path = dir / "settings.db";
    fs::create_directories(path);
    LogCapture log;
    std::shared_ptr<ISettingsStore> store = OpenSettingsStore(path);
    ASSERT_TRUE(dynamic_cast<MemorySettingsStore*>(store.get()));
    // Only a lower bound, as more than one step may report the same unusable path.
    EXPECT_GE(log.texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(fs::is_directory(path));   // nothing of the player's was moved
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST(SqliteSettingsStore, AStoreThatCannotBeWrittenIsReadSoTheProgressStays) {
    test::TempDir dir;
    const std::string path = dir / "settings.db";
    {
        auto store = SqliteSettingsStore::Open(path);
        ASSERT_TRUE(store);
        store->SetInt("curr_level", 7);
        store->SetString("level_stars", "3,2,1");
        store->SetFloat("musicVol", -20.0f);
        ASSERT_TRUE(store->Save());
    }
    // Taken after the store has closed, so the bytes are final and can be compared at the end.
    const std::string before = ReadAll(path);
    // The folder takes no new files: the store's write-ahead log and its index cannot be made
    // (in their place stand directories; the modes stop a user who is not root as well).
    fs::create_directories(path + "-wal");
    fs::create_directories(path + "-shm");
    // Has to follow the creation of the two directories, which a folder without write permission
    // would refuse.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(path, fs::perms::owner_read);

    LogCapture log;
    std::shared_ptr<ISettingsStore> store = OpenSettingsStore(path);
    ASSERT_TRUE(store);
    // Tells this store apart from a working one: the saved values are there, but the caller can
    // see that new ones will not last.
    EXPECT_FALSE(store->writesToDisk());
    EXPECT_EQ(store->GetInt("curr_level"), 7);
    EXPECT_EQ(store->GetString("level_stars"), "3,2,1");
    EXPECT_EQ(store->GetFloat("musicVol"), -20.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings store: " + path +
                                                   " can only be read; the progress it holds is used, but nothing "
                                                   "of this run will be saved"));
    // The run goes on in memory and changes nothing on disk.
    store->SetInt("curr_level", 8);
    store->Save();
    EXPECT_EQ(store->GetInt("curr_level"), 8);
    // Write permission has to come back before anything in the folder can be removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

TEST(MemorySettingsStore, DiscardUnsavedDropsWhatWasNotSaved) {
    MemorySettingsStore store;
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 2);
    store.SetFloat("b", 0.5f);
    EXPECT_EQ(store.GetInt("a"), 2);
    // Goes back to the state of the last Save: a returns from 2 to 1, and b, which was never
    // saved, disappears.
    store.DiscardUnsaved();
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));

    store.SetSaveFails(true);
    store.SetInt("a", 3);
    EXPECT_FALSE(store.Save());
    // Only successful saves count, so the refused one leaves this at 1, while the unsaved 3 stays
    // readable.
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_EQ(store.GetInt("a"), 3);
}

TEST(Settings, OpensTheStoreInTheDataDirectoryOnFirstUse) {
    test::TempDir dir;
    // Must precede the first call of Settings, which opens the store at this path.
    Files::SetPersistentDataPath(dir.path().string());
    {
        kit::HeadlessWorld world;
        ISettingsStore& first = Settings();
        // The same address shows that the second call reuses the open store.
        EXPECT_EQ(&first, &Settings());
        EXPECT_TRUE(world.log().Contains(LogLevel::Info, "Settings store: " + (dir / "settings.db")));
        first.SetInt("consent", 1);
        EXPECT_TRUE(first.Save());
    }
    {
        kit::HeadlessWorld world;
        EXPECT_EQ(Settings().GetInt("consent"), 1);
        auto memory = std::make_shared<MemorySettingsStore>();
        // Settings takes no argument and finds its store through the current world, which is now
        // this newer one, although the first is still alive.
        kit::HeadlessWorld other;   // a set service wins
        other.engine().SetService<ISettingsStore>(memory);
        EXPECT_EQ(&Settings(), memory.get());
    }
    // The path is static and would otherwise still point at this test's directory in later tests.
    Files::SetPersistentDataPath("");
}

}  // namespace
}  // namespace mt
