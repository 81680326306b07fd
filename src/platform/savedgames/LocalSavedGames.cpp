/*
 * Stores saves and achievements in one SQLite database and answers requests through callbacks. The
 * constructor opens the database, InitializeInstance and then Authenticate make the service
 * usable, and opening a save hands out metadata with an id that is recorded in open_. Reading and
 * committing need that name and id to be still recorded; a commit, a delete or a sign-out removes
 * them. The database work is done during the call itself, and the callback is handed to
 * PostSavedGamesResult with the outcome. The selection and achievements screens get copies of the
 * stored rows.
 */
#include "LocalSavedGames.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace mt {

namespace {

// How long a statement waits for a lock held by another connection before it fails as busy: 2
// seconds.
constexpr int kBusyTimeoutMs = 2000;

// A prepared statement that finalizes itself. Every value reaches SQL through a bound
// parameter: save names and descriptions come from outside.
class Stmt {
public:
    // If the SQL cannot be prepared, s_ stays null. Finalizing null does nothing, so the
    // destructor needs no check, but callers must test ok() before they bind or step.
    Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && s_; }
    sqlite3_stmt* get() const { return s_; }
    // Parameters count from 1 and result columns from 0: Text(1, v) fills ?1, ColumnText(0) reads
    // the first selected column. SQLITE_TRANSIENT makes SQLite take its own copy, so v need not
    // outlive the call.
    void Text(int i, const std::string& v) { sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
    void Null(int i) { sqlite3_bind_null(s_, i); }
    void Real(int i, double v) { sqlite3_bind_double(s_, i, v); }
    void Blob(int i, const std::vector<std::uint8_t>& v) {
        // A zero-length blob, not NULL: an empty commit is still a commit.
        sqlite3_bind_blob(s_, i, v.empty() ? "" : static_cast<const void*>(v.data()), int(v.size()), SQLITE_TRANSIENT);
    }
    int Step() { return sqlite3_step(s_); }
    // The text is fetched before its length, since sqlite3_column_bytes then counts the bytes of
    // that same UTF-8 form. The explicit length keeps embedded zero bytes, and NULL becomes an
    // empty string.
    std::string ColumnText(int c) const {
        const unsigned char* t = sqlite3_column_text(s_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(s_, c))) : std::string();
    }
    // NULL and a zero-length blob both come out as an empty vector; a caller that must tell them
    // apart has to do so in SQL, as ListSaves does.
    std::vector<std::uint8_t> ColumnBlob(int c) const {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, c));
        const int n = sqlite3_column_bytes(s_, c);
        return p && n > 0 ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
    }

private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Run on each open, hence IF NOT EXISTS. The data column may be NULL, which marks a save that was
// opened but never committed, and an unlocked value of 0 marks an achievement not reached yet.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS saves("
    " filename TEXT PRIMARY KEY NOT NULL,"
    " description TEXT NOT NULL DEFAULT '',"
    " data BLOB,"
    " modified REAL NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS achievements("
    " id TEXT PRIMARY KEY NOT NULL,"
    " progress REAL NOT NULL DEFAULT 0,"
    " unlocked REAL NOT NULL DEFAULT 0);";

// On true the caller owns an open, checked connection with the tables in place. On false db is
// null and why holds the reason, so a null handle can stand for "not available" everywhere else.
bool CheckedOpen(const std::string& path, sqlite3*& db, std::string& why) {
    db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // SQLite opens a file without reading it, so a file that is no database may pass
        // sqlite3_open_v2 and fail only here. A healthy database answers with a single row, "ok".
        Stmt check(db, "PRAGMA quick_check");
        rc = check.ok() ? check.Step() : SQLITE_CORRUPT;
        if (rc == SQLITE_ROW && check.ColumnText(0) == "ok") {
            Exec(db, "PRAGMA journal_mode=WAL");
            Exec(db, "PRAGMA synchronous=NORMAL");
            if (Exec(db, kSchema) == SQLITE_OK) return true;
        }
    }
    // A failed open usually still leaves a handle, which has to be closed. Its message must be
    // read first, because it belongs to the handle.
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    return false;
}

}  // namespace

// Defined here so that the header does not need sqlite3.h.
struct LocalSavedGames::Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close_v2(db);
    }
};

// Tries the file as it is, then once more after moving it aside. If both fail the object still
// exists with a null handle: isOpen() is false and Authenticate reports failure.
LocalSavedGames::LocalSavedGames(std::string path) : path_(std::move(path)), db_(std::make_unique<Db>()) {
    std::string why;
    if (CheckedOpen(path_, db_->db, why)) return;
    // Keep a damaged file for whoever wants to rescue it, and start a fresh one beside it.
    Log::Error("Saved games database " + path_ + " cannot be used (" + why + ")");
    // The error_code overloads keep file system errors from throwing out of the constructor.
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) {
        const std::string aside = path_ + ".damaged";
        std::filesystem::rename(path_, aside, ec);
        // The -wal and -shm files are SQLite's companions of the old database; a fresh one under
        // the same name must not find them. Removing a file that does not exist is not an error.
        std::filesystem::remove(path_ + "-wal", ec);
        std::filesystem::remove(path_ + "-shm", ec);
        if (!ec) Log::Warning("Saved games database moved aside to " + aside);
    }
    if (!CheckedOpen(path_, db_->db, why)) Log::Error("Saved games are not available: " + why);
}

// Defaulted here rather than in the header, because unique_ptr needs the complete Db type to
// delete it.
LocalSavedGames::~LocalSavedGames() = default;

bool LocalSavedGames::isOpen() const { return db_ && db_->db; }

// The what text names the refused operation in the log. Callers put this test after their cheaper
// ones, so the warning appears only when the database is the real obstacle.
bool LocalSavedGames::Usable(const char* what) const {
    if (!isOpen()) {
        Log::Warning(std::string("Saved games: ") + what + " without a database");
        return false;
    }
    return true;
}

void LocalSavedGames::InitializeInstance(const PlayGamesClientConfiguration& config) {
    config_ = config;
    initialized_ = true;
}

void LocalSavedGames::Activate() {}

void LocalSavedGames::Authenticate(AuthCallback done) {
    // The desktop user is the local player; without a database there is nothing to sign in to.
    const bool ok = initialized_ && isOpen();
    // authenticated_ changes only when the posted result runs, just before the callback. A request
    // made between Authenticate and that moment still fails with AuthenticationError.
    PostSavedGamesResult([this, ok, done = std::move(done)] {
        authenticated_ = ok;
        if (done) done(ok);
    });
}

// Forgetting the open saves makes metadata from this session useless after the next sign-in:
// reading or committing with it gives BadInputError.
void LocalSavedGames::SignOut() {
    authenticated_ = false;
    open_.clear();
}

// A variable that is set but empty counts as unset.
std::string LocalSavedGames::userName() const {
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "Player";
}

// Opening also creates: an unknown name gets a row with an empty description, NULL data and a
// modified time of 0. The checks run from sign-in to service to input, and the first that fails
// decides the status. The length limit counts bytes, so a name with accented letters reaches 100
// sooner.
void LocalSavedGames::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource,
                                                          ConflictResolutionStrategy, OpenCallback done) {
    // One device, one copy of each save: there is never a conflict to resolve.
    SavedGameMetadata meta;
    meta.Filename = filename;
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    if (!authenticated_)
        status = SavedGameRequestStatus::AuthenticationError;
    else if (!HasSavedGameClient() || !Usable("open"))
        status = SavedGameRequestStatus::InternalError;
    else if (filename.empty() || filename.size() > 100)
        status = SavedGameRequestStatus::BadInputError;
    else {
        // OR IGNORE leaves an existing row untouched, so the same two statements serve new and
        // known saves.
        Stmt create(db_->db, "INSERT OR IGNORE INTO saves(filename) VALUES(?1)");
        Stmt get(db_->db, "SELECT description, modified FROM saves WHERE filename = ?1");
        if (!create.ok() || !get.ok()) {
            status = SavedGameRequestStatus::InternalError;
        } else {
            create.Text(1, filename);
            get.Text(1, filename);
            if (create.Step() != SQLITE_DONE || get.Step() != SQLITE_ROW) {
                status = SavedGameRequestStatus::InternalError;
            } else {
                meta.Description = get.ColumnText(0);
                meta.LastModifiedTimestamp = sqlite3_column_double(get.get(), 1);
                meta.IsOpen = true;
                // Each open gets its own id. Opening one file twice on a new service records ids 1
                // and 2, and each of them can be committed once.
                meta.openId = nextOpenId_++;
                open_.emplace_back(filename, meta.openId);
            }
        }
        if (status != SavedGameRequestStatus::Success)
            Log::Warning(std::string("Saved games: cannot open ") + filename + ": " + sqlite3_errmsg(db_->db));
    }
    PostSavedGamesResult([status, meta, done = std::move(done)] {
        if (done) done(status, meta);
    });
}

// Reading leaves the save open, so it can be read again or committed afterwards. A save that was
// never committed reads as Success with no bytes.
void LocalSavedGames::ReadBinaryData(const SavedGameMetadata& save, ReadCallback done) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    std::vector<std::uint8_t> data;
    // Name and id must both match, so metadata left over from an earlier, already committed open
    // is refused even while the same file is open again.
    const bool isOpenSave = std::find(open_.begin(), open_.end(), std::make_pair(save.Filename, save.openId)) != open_.end();
    if (!authenticated_)
        status = SavedGameRequestStatus::AuthenticationError;
    else if (!isOpenSave)
        status = SavedGameRequestStatus::BadInputError;
    else if (!Usable("read"))
        status = SavedGameRequestStatus::InternalError;
    else {
        Stmt get(db_->db, "SELECT data FROM saves WHERE filename = ?1");
        if (!get.ok()) {
            status = SavedGameRequestStatus::InternalError;
        } else {
            get.Text(1, save.Filename);
            const int rc = get.Step();
            if (rc == SQLITE_ROW)
                data = get.ColumnBlob(0);
            else if (rc != SQLITE_DONE)
                status = SavedGameRequestStatus::InternalError;
            else
                status = SavedGameRequestStatus::BadInputError;   // deleted since it was opened
        }
    }
    PostSavedGamesResult([status, data = std::move(data), done = std::move(done)] {
        if (done) done(status, data);
    });
}

void LocalSavedGames::CommitUpdate(const SavedGameMetadata& save, const SavedGameMetadataUpdate& update,
                                   std::vector<std::uint8_t> data, CommitCallback done) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    // Starts from the caller's metadata, so a failed commit returns the description and time it
    // was given.
    SavedGameMetadata meta = save;
    auto it = std::find(open_.begin(), open_.end(), std::make_pair(save.Filename, save.openId));
    if (!authenticated_)
        status = SavedGameRequestStatus::AuthenticationError;
    else if (it == open_.end())
        status = SavedGameRequestStatus::BadInputError;
    else if (!Usable("commit"))
        status = SavedGameRequestStatus::InternalError;
    else {
        open_.erase(it);   // a commit closes the save, whatever its outcome
        // Taken once, so the stored time and the returned one are the same.
        const double now = Time::WallClockSeconds();
        // One statement: the bytes and the description change together or not at all.
        Stmt put(db_->db,
                 "INSERT INTO saves(filename, description, data, modified) VALUES(?1, COALESCE(?2, ''), ?3, ?4) "
                 "ON CONFLICT(filename) DO UPDATE SET description = COALESCE(?2, description), data = ?3, "
                 "modified = ?4");
        Stmt get(db_->db, "SELECT description FROM saves WHERE filename = ?1");
        if (!put.ok() || !get.ok()) {
            status = SavedGameRequestStatus::InternalError;
        } else {
            // A missing description is bound as NULL, and COALESCE then keeps the stored one:
            // "Level 3" stays "Level 3". An empty string is not NULL and does clear it. That is
            // why the description is read back afterwards instead of being taken from the update.
            put.Text(1, save.Filename);
            if (update.description)
                put.Text(2, *update.description);
            else
                put.Null(2);
            put.Blob(3, data);
            put.Real(4, now);
            get.Text(1, save.Filename);
            if (put.Step() != SQLITE_DONE || get.Step() != SQLITE_ROW) {
                status = SavedGameRequestStatus::InternalError;
                Log::Warning("Saved games: cannot write " + save.Filename + ": " + sqlite3_errmsg(db_->db));
            } else {
                meta.Description = get.ColumnText(0);
                meta.LastModifiedTimestamp = now;
            }
        }
    }
    meta.IsOpen = false;
    PostSavedGamesResult([status, meta, done = std::move(done)] {
        if (done) done(status, meta);
    });
}

// Has no callback; a failure shows only in the log or not at all. Only the file name is used, so
// metadata that was never opened will do.
void LocalSavedGames::Delete(const SavedGameMetadata& save) {
    if (!authenticated_ || !Usable("delete")) return;
    Stmt del(db_->db, "DELETE FROM saves WHERE filename = ?1");
    if (!del.ok()) return;
    del.Text(1, save.Filename);
    if (del.Step() != SQLITE_DONE) Log::Warning("Saved games: cannot delete " + save.Filename);
    // Drops each open of this name, whatever its id. A later commit would otherwise insert the row
    // again and bring the deleted save back.
    std::erase_if(open_, [&](const auto& o) { return o.first == save.Filename; });
}

std::vector<LocalSavedGames::StoredSave> LocalSavedGames::ListSaves(unsigned limit) const {
    std::vector<StoredSave> out;
    if (!isOpen()) return out;
    // Saves opened but never written hold nothing worth choosing.
    Stmt list(db_->db,
              "SELECT filename, description, data, modified FROM saves WHERE data IS NOT NULL "
              "ORDER BY modified DESC, filename LIMIT ?1");
    if (!list.ok()) return out;
    // Bound as 64 bits: a large unsigned limit squeezed into an int could turn negative, which
    // SQLite takes as no limit.
    sqlite3_bind_int64(list.get(), 1, sqlite3_int64(limit));
    while (list.Step() == SQLITE_ROW)
        out.push_back({list.ColumnText(0), list.ColumnText(1), list.ColumnBlob(2), sqlite3_column_double(list.get(), 3)});
    return out;
}

// Returns locked achievements too; the screen filters them out.
std::vector<LocalSavedGames::StoredAchievement> LocalSavedGames::ListAchievements() const {
    std::vector<StoredAchievement> out;
    if (!isOpen()) return out;
    Stmt list(db_->db, "SELECT id, progress, unlocked FROM achievements ORDER BY id");
    if (!list.ok()) return out;
    while (list.Step() == SQLITE_ROW)
        out.push_back({list.ColumnText(0), sqlite3_column_double(list.get(), 1), sqlite3_column_double(list.get(), 2)});
    return out;
}

void LocalSavedGames::ShowSelectSavedGameUI(const std::string& title, unsigned maxDisplayedSavedGames, bool,
                                            bool showDeleteSaveUI, SelectCallback done) {
    if (!authenticated_ || !HasSavedGameClient() || !isOpen()) {
        const SelectUIStatus status = authenticated_ ? SelectUIStatus::InternalError : SelectUIStatus::AuthenticationError;
        PostSavedGamesResult([status, done = std::move(done)] {
            if (done) done(status, SavedGameMetadata{});
        });
        return;
    }
    // Both handlers below may need the one callback, so they share it instead of moving it twice.
    auto shared = std::make_shared<SelectCallback>(std::move(done));
    // The details are read again at the moment of choosing. The metadata carries no id from open_,
    // so the game must open the save before it can read it.
    auto onChosen = [this, shared](const std::string& filename) {
        SavedGameMetadata meta;
        meta.Filename = filename;
        for (const StoredSave& s : ListSaves())
            if (s.filename == filename) {
                meta.Description = s.description;
                meta.LastModifiedTimestamp = s.modified;
            }
        PostSavedGamesResult([shared, meta] {
            if (*shared) (*shared)(SelectUIStatus::SavedGameSelected, meta);
        });
    };
    auto onClosed = [shared] {
        PostSavedGamesResult([shared] {
            if (*shared) (*shared)(SelectUIStatus::UserClosedUI, SavedGameMetadata{});
        });
    };
    // Left empty, this tells the screen to show no delete buttons.
    std::function<void(const std::string&)> onDelete;
    if (showDeleteSaveUI)
        onDelete = [this](const std::string& filename) {
            SavedGameMetadata meta;
            meta.Filename = filename;
            Delete(meta);
        };
    // A maximum of 0 is raised to 1, so the list can still offer the newest save.
    savedgames_ui::ShowSelection(title, ListSaves(std::max(1u, maxDisplayedSavedGames)), onChosen, onClosed, onDelete);
}

void LocalSavedGames::ReportProgress(const std::string& achievementId, double progress, ReportCallback done) {
    // The comparison also turns away NaN, which is never >= 0.
    bool ok = authenticated_ && !achievementId.empty() && progress >= 0.0 && Usable("report");
    if (ok) {
        // Progress never goes back, and the unlock time is kept from the first unlock.
        Stmt put(db_->db,
                 "INSERT INTO achievements(id, progress, unlocked) VALUES(?1, ?2, CASE WHEN ?2 >= 100 THEN ?3 ELSE 0 END) "
                 "ON CONFLICT(id) DO UPDATE SET progress = MAX(progress, ?2), "
                 "unlocked = CASE WHEN unlocked = 0 AND ?2 >= 100 THEN ?3 ELSE unlocked END");
        ok = put.ok();
        if (ok) {
            put.Text(1, achievementId);
            // Capped so that 150 is stored as 100. Reports of 40, 100 and 60 in turn leave
            // progress at 40, 100 and 100; the unlock time is set by the second and kept by the
            // third.
            put.Real(2, std::min(progress, 100.0));
            put.Real(3, Time::WallClockSeconds());
            ok = put.Step() == SQLITE_DONE;
        }
    }
    PostSavedGamesResult([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalSavedGames::ShowAchievementsUI() {
    if (!authenticated_) return;
    savedgames_ui::ShowAchievements(ListAchievements());
}

}  // namespace mt
