/*
 * Keeps settings in a SQLite table and serves reads from a map loaded at opening. Open checks the
 * file, creates or verifies its layout, loads the rows and prepares the write statements; a
 * damaged file is moved aside and a new one is tried once. Setters and deletes change the map and
 * note the key in dirty_, or set clearAll_, and Save turns those marks into one transaction.
 * ReadValues is a separate read-only way to the same rows, for a file that Open could not use.
 */
#include "SqliteSettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace mt {
namespace fs = std::filesystem;

namespace {

// Has to agree with the number in the user_version statement that stamps a new file, or a file
// just created would count as damaged when it is next opened.
constexpr int kSchemaVersion = 1;
// How long SQLite keeps trying for a lock held by another connection before a call gives up with a
// busy error.
constexpr int kBusyTimeoutMs = 1000;

// The type check is spelled with OR: an IN list builds a temporary index on every row written,
// which made a 20-key save twenty times slower.
const char* kCreateSql =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    " value NOT NULL)";

// The difference decides what happens to the file: Open moves a Damaged one aside and tries again,
// but leaves a Failed one where it is.
enum class OpenStatus { Ok, Damaged, Failed };

// On Ok the receiver owns db and must close it. Fail closes it and sets it to null, so the other
// two states carry no connection.
struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
    sqlite3* db = nullptr;
};

bool IsDamageCode(int rc) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, which is SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Finalizing null does nothing, so a statement that failed to prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Runs a statement without parameters to the end; the result code of the failure, else SQLITE_OK.
int Exec(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    if (!s.ok()) return s.prepareCode();
    int rc;
    // Rows are thrown away; stepping on to the end is what completes the statement.
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // sqlite3_errmsg describes the latest call on the connection. After a failed step and a
    // successful ROLLBACK it says "not an error", so the text for rc itself is used instead.
    if (text.empty() || text == "not an error") text = sqlite3_errstr(rc);
    return text;
}

OpenResult Fail(OpenResult r, OpenStatus status, std::string reason) {
    // Callers often still have a Statement open here. sqlite3_close_v2 accepts that and frees the
    // connection once the last statement is finalized, where plain sqlite3_close would refuse with
    // a busy error.
    if (r.db) sqlite3_close_v2(r.db);
    r.db = nullptr;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

OpenResult FailWith(OpenResult r, int rc, const std::string& what) {
    // The message has to be fetched before Fail closes the connection it belongs to.
    std::string reason = what + ": " + ErrorText(r.db, rc);
    return Fail(std::move(r), IsDamageCode(rc) ? OpenStatus::Damaged : OpenStatus::Failed, reason);
}

// Opens the file, checks it and brings it to the current layout; loads nothing yet.
OpenResult OpenDatabase(const std::string& path) {
    OpenResult r;
    // Creates a missing file. Success says little about an existing one, since SQLite reads the
    // content only when a statement needs it; the checks below do that.
    int rc = sqlite3_open_v2(path.c_str(), &r.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return FailWith(std::move(r), rc, "cannot open");
    sqlite3_extended_result_codes(r.db, 1);
    sqlite3_busy_timeout(r.db, kBusyTimeoutMs);

    {
        Statement check(r.db, "PRAGMA quick_check");
        if (!check.ok()) return FailWith(std::move(r), check.prepareCode(), "check failed");
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return FailWith(std::move(r), rc, "check failed");
        const unsigned char* text = sqlite3_column_text(check.get(), 0);
        std::string report = text ? reinterpret_cast<const char*>(text) : "";
        if (report != "ok") {
            // The report may start with a "*** in database main ***" header; name the first fault.
            std::size_t start = report.rfind("***", 0) == 0 ? report.find('\n') + 1 : 0;
            // With the header "*** in database main ***" the line break is at index 24, so start
            // is 25. Without a line break, find gives npos, and npos + 1 wraps to 0, so the whole
            // report is used from its beginning.
            if (start == 0 || start > report.size()) start = 0;
            std::string first = report.substr(start, report.find('\n', start) - start);
            return Fail(std::move(r), OpenStatus::Damaged, "integrity check: " + first);
        }
    }

    int version = 0;
    {
        Statement v(r.db, "PRAGMA user_version");
        if (!v.ok()) return FailWith(std::move(r), v.prepareCode(), "cannot read the version");
        rc = sqlite3_step(v.get());
        if (rc != SQLITE_ROW) return FailWith(std::move(r), rc, "cannot read the version");
        version = sqlite3_column_int(v.get(), 0);
    }
    std::vector<std::string> tables;
    {
        Statement t(r.db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!t.ok()) return FailWith(std::move(r), t.prepareCode(), "cannot read the layout");
        while ((rc = sqlite3_step(t.get())) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(t.get(), 0)));
        if (rc != SQLITE_DONE) return FailWith(std::move(r), rc, "cannot read the layout");
    }

    // A file just created, or an empty one, has no tables and version 0. Tables with version 0 do
    // not count as fresh and fail the layout test below.
    const bool fresh = tables.empty() && version == 0;
    if (!fresh) {
        // The match is exact, and nothing here converts a layout. Raising kSchemaVersion without
        // adding a conversion before this test would make Open move existing players' files aside
        // and start empty.
        if (version != kSchemaVersion || tables != std::vector<std::string>{"settings"})
            return Fail(std::move(r), OpenStatus::Damaged,
                        "unexpected layout (version " + std::to_string(version) + ", " +
                            std::to_string(tables.size()) + " tables)");
        std::vector<std::string> columns;
        Statement c(r.db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid");
        if (!c.ok()) return FailWith(std::move(r), c.prepareCode(), "cannot read the layout");
        while ((rc = sqlite3_step(c.get())) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(c.get(), 0)));
        if (rc != SQLITE_DONE) return FailWith(std::move(r), rc, "cannot read the layout");
        if (columns != std::vector<std::string>{"key", "type", "value"})
            return Fail(std::move(r), OpenStatus::Damaged, "unexpected columns in the settings table");
    }

    // Only now, with the file known to be ours, change its journal mode (that rewrites the header).
    {
        Statement wal(r.db, "PRAGMA journal_mode=WAL");
        if (!wal.ok()) return FailWith(std::move(r), wal.prepareCode(), "cannot set the journal mode");
        rc = sqlite3_step(wal.get());
        if (rc != SQLITE_ROW) return FailWith(std::move(r), rc, "cannot set the journal mode");
        const unsigned char* mode = sqlite3_column_text(wal.get(), 0);
        std::string got = mode ? reinterpret_cast<const char*>(mode) : "";
        if (got != "wal") Log::Warning("Settings store " + path + ": journal mode is " + got + ", not wal");
    }
    // Unlike WAL mode, this setting belongs to the connection and is not kept in the file, so it
    // is set at each opening.
    rc = Exec(r.db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return FailWith(std::move(r), rc, "cannot set synchronous mode");

    if (fresh) {
        // A new file: create the table and stamp the version in one go.
        if ((rc = Exec(r.db, "BEGIN IMMEDIATE")) != SQLITE_OK) return FailWith(std::move(r), rc, "cannot create the table");
        rc = Exec(r.db, kCreateSql);
        // user_version is stored in the database header and is part of the transaction, so table
        // and version appear together or not at all. A table with version 0 would be taken for an
        // unexpected layout at the next opening.
        if (rc == SQLITE_OK) rc = Exec(r.db, "PRAGMA user_version = 1");
        if (rc == SQLITE_OK) rc = Exec(r.db, "COMMIT");
        if (rc != SQLITE_OK) {
            // Its result is ignored so that rc still names the step that failed.
            Exec(r.db, "ROLLBACK");
            return FailWith(std::move(r), rc, "cannot create the table");
        }
    }

    r.status = OpenStatus::Ok;
    return r;
}

// Reads every row; a row that cannot be understood is skipped with a warning (it stays on disk
// until the key is written again).
int LoadRows(sqlite3* db, const std::string& path, SettingsMap& out) {
    Statement s(db, "SELECT key, type, value FROM settings");
    if (!s.ok()) return s.prepareCode();
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(s.get(), 0);
        const unsigned char* t = sqlite3_column_text(s.get(), 1);
        if (!k || !t) continue;
        // The byte count is passed along, so a key that contains a zero byte keeps its full
        // length.
        std::string key(reinterpret_cast<const char*>(k), std::size_t(sqlite3_column_bytes(s.get(), 0)));
        std::string type(reinterpret_cast<const char*>(t));
        // The type column says what the value should be, the storage class what SQLite really
        // holds. Both must fit, or the row falls through to the warning.
        int storage = sqlite3_column_type(s.get(), 2);
        if (type == "int" && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s.get(), 2);
            // SQLite integers have 64 bits. 2147483648, one above INT_MAX, is left out with the
            // warning instead of being cut down to an int.
            if (v >= INT_MIN && v <= INT_MAX) {
                out.insert_or_assign(key, int(v));
                continue;
            }
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            // The value column has no declared type, so a 2 typed in by hand is stored as an
            // integer; it is accepted here and reads as 2.0.
            out.insert_or_assign(key, float(sqlite3_column_double(s.get(), 2)));
            continue;
        } else if (type == "string" && storage == SQLITE_TEXT) {
            const unsigned char* v = sqlite3_column_text(s.get(), 2);
            out.insert_or_assign(key, std::string(reinterpret_cast<const char*>(v),
                                                  std::size_t(sqlite3_column_bytes(s.get(), 2))));
            continue;
        }
        Log::Warning("Settings store " + path + ": ignoring the unreadable value of key \"" + key + "\"");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the damaged file (and its write-ahead log, so the pair can still be opened) out of the
// way. Returns the new name, or "" when it could not be moved.
std::string MoveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Timestamp();
    std::string aside = base;
    std::error_code ec;
    // Two moves within one second share a timestamp; the second then gets the ending "-2".
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    // The main file goes first: if it cannot be moved, the companions stay beside it and the set
    // is not split.
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Settings store: cannot move the damaged " + path + " aside: " + ec.message());
        return "";
    }
    // SQLite finds a log by the database's name plus "-wal", so the log must take the new name as
    // its base.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
    if (fs::exists(path + "-journal", ec)) fs::rename(path + "-journal", aside + "-journal", ec);
    fs::remove(path + "-shm", ec);   // only an index of the log; rebuilt from it
    return aside;
}

const char* TypeName(const SettingsValue& v) {
    // The index follows the order of types in SettingsValue, so reordering that variant would
    // mislabel rows. The words must also match the CHECK in kCreateSql and the comparisons in
    // LoadRows.
    switch (v.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::string& path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // The error is not looked at here; if the folder is missing, opening the database fails and
    // reports it.
    if (!parent.empty()) fs::create_directories(parent, ec);

    // The first pass may find damage and move the file away; the second then works on a new file.
    // Damage on the second pass ends the attempt, so at most one file is moved per call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenResult r = OpenDatabase(path);
        SettingsMap values;
        if (r.status == OpenStatus::Ok) {
            int rc = LoadRows(r.db, path, values);
            // A corruption code met while reading rows becomes Damaged, so the file is moved aside
            // just as when the integrity check finds the fault.
            if (rc != SQLITE_OK) r = FailWith(std::move(r), rc, "cannot read the settings");
        }
        if (r.status == OpenStatus::Ok) {
            // From here the store owns the connection, so returning null after a failed Prepare
            // also closes it.
            std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path, r.db));
            if (!store->Prepare()) return nullptr;
            // Assigned directly and not through Set, so loaded keys are not marked as changed.
            store->values_ = std::move(values);
            return store;
        }
        if (r.status == OpenStatus::Failed || attempt == 1) {
            Log::Error("Settings store " + path + " is not usable (" + r.reason + ")");
            return nullptr;
        }
        // The connection is already closed by Fail. If the move does not succeed, the damaged file
        // stays in place and no second pass is made on it.
        std::string aside = MoveAside(path);
        if (aside.empty()) return nullptr;
        Log::Error("Settings store " + path + " is damaged (" + r.reason + "); kept it as " + aside +
                   " and started with empty settings");
    }
    return nullptr;
}

std::optional<SettingsMap> SqliteSettingsStore::ReadValues(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // A plain read-only open first; when even its companion files cannot be made, read the file
    // as it stands (commits still in its write-ahead log are then not seen).
    std::string reason;
    std::string file = "file:";
    for (char c : path) {
        // The characters a URI path cannot hold as they are.
        if (c == '?' || c == '#' || c == '%') {
            // Room for the percent sign, two hex digits and the terminator: '#' is 0x23 and
            // becomes "%23".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            file += hex;
        } else {
            file += c;
        }
    }
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = file + query;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        // Declared inside the loop, so rows loaded before the first way failed do not mix with
        // those of the second.
        SettingsMap values;
        if (rc == SQLITE_OK) rc = LoadRows(db, path, values);
        if (rc == SQLITE_OK) {
            sqlite3_close_v2(db);
            return values;
        }
        reason = ErrorText(db, rc);
        sqlite3_close_v2(db);
    }
    Log::Error("Settings store " + path + " cannot be read either (" + reason + ")");
    return std::nullopt;
}

SqliteSettingsStore::SqliteSettingsStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    // The statements go before their connection. Those that Prepare did not reach are null, which
    // finalize accepts.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close_v2(db_);
}

bool SqliteSettingsStore::Prepare() {
    // Prepared once and reused by each Save. In the conflict branch, "excluded" is the row that
    // was to be inserted, so an existing key takes over both the new type and the new value.
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &delete_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &deleteAll_, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Settings store " + path_ + " is not usable (" + ErrorText(db_, rc) + ")");
        return false;
    }
    return true;
}

int SqliteSettingsStore::GetInt(std::string_view key, int defaultValue) const {
    return SettingsMapGetInt(values_, key, defaultValue);
}
float SqliteSettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    return SettingsMapGetFloat(values_, key, defaultValue);
}
std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return SettingsMapGetString(values_, key, defaultValue);
}
bool SqliteSettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqliteSettingsStore::Set(std::string_view key, SettingsValue value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    // Only the key is noted; Save looks up the value then. Ten changes to one key between saves
    // lead to one write, with the last value.
    dirty_.emplace(key);
}
void SqliteSettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void SqliteSettingsStore::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which the table refuses: it would make every later Save fail.
    if (std::isnan(value)) {
        Log::Warning("Settings store: ignoring NaN for key \"" + std::string(key) + "\"");
        return;
    }
    Set(key, value);
}
void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Marked even when the map lacks the key: a row that LoadRows skipped as unreadable may still
    // be on disk, and this mark gets it deleted.
    dirty_.emplace(key);
}

void SqliteSettingsStore::DeleteAll() {
    values_.clear();
    // Earlier marks are covered by the clearing of the table. Keys set afterwards are marked anew
    // and written after it, so DeleteAll followed by SetInt("a", 1) leaves just "a" once saved.
    dirty_.clear();
    clearAll_ = true;
}

bool SqliteSettingsStore::Save() {
    if (!hasUnsavedChanges()) return true;
    // Reset makes the statement ready for the next key, and clearing the bindings drops pointers
    // to strings that SQLite was told not to copy. The step result is kept first, as the later
    // calls have results of their own.
    auto step = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    // Takes the write lock at the start, so a database locked by another writer is noticed before
    // any row is changed.
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && clearAll_) rc = step(deleteAll_);
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        auto v = values_.find(key);
        // A marked key that is no longer in the map has been deleted since the last save.
        if (v == values_.end()) {
            sqlite3_bind_text(delete_, 1, key.data(), int(key.size()), SQLITE_STATIC);
            rc = step(delete_);
            continue;
        }
        // SQLITE_STATIC makes SQLite use the string in place. That holds because dirty_ and
        // values_ do not change until the step is done.
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, TypeName(v->second), -1, SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&v->second)) {
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&v->second)) {
            // A float widens to double without loss, so loading gives back the same float.
            sqlite3_bind_double(upsert_, 3, double(*f));
        } else {
            const std::string& s = std::get<std::string>(v->second);
            sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_STATIC);
        }
        rc = step(upsert_);
    }
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        std::string why = ErrorText(db_, rc);
        // SQLite rolls back by itself after some errors, such as a full disk, and is then in
        // autocommit mode again, where ROLLBACK would only fail. The reason was read above because
        // this statement replaces the message.
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        Log::Error("Settings store " + path_ + ": saving failed (" + why + "); the changes stay in memory");
        // dirty_ and clearAll_ are kept, so the next Save tries the whole set again.
        saveFailed_ = true;
        return false;
    }
    saveFailed_ = false;
    // Written once the commit is on disk: what was saved before a crash can be told from the log.
    Log::Info("Settings store: " + std::to_string(dirty_.size()) + " change(s) saved");
    // Cleared only after the commit; doing it earlier would lose the marks when a write fails.
    dirty_.clear();
    clearAll_ = false;
    return true;
}

}  // namespace mt
