#include "engine/storage/key_value_store.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tr {

namespace detail {
void ForgetPrefsStore(KeyValueStore* store);  // prefs.cpp
}

namespace {

constexpr int kBusyTimeoutMs = 2000;

// Values keep the type they were written with: the column has no declared type.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Local time in 15 characters (8 digits, a dash, 6 digits), which fits the 32-byte buffer. It only
// has second precision, so the caller must handle two equal stamps itself.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// SQLite's reports can run over several lines; the log keeps one.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  // The cut counts bytes, so a long report becomes 240 bytes plus the three dots.
  if (s.size() > 240) s = s.substr(0, 240) + "...";
  return s;
}

// An SQLite error that means the file itself is bad, as opposed to one we cannot reach.
bool IsDamage(int code) {
  // Open turns on extended result codes, which carry detail above the low byte. The mask brings
  // them back to the primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_SCHEMA;
}

// Finalizes a short-lived statement on every way out of a scope, including the early returns in
// Open. A failed prepare leaves s null, which sqlite3_finalize accepts.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

struct KeyValueStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* wipe = nullptr;
  ~Db() {
    for (sqlite3_stmt* s : {put, del, wipe}) sqlite3_finalize(s);
    if (db) sqlite3_close_v2(db);
  }
};

KeyValueStore::KeyValueStore() {
  std::string why;
  bool damaged = false;
  if (!Open(":memory:", why, damaged)) throw std::runtime_error("settings store: cannot open an in-memory database: " + why);
}

KeyValueStore::KeyValueStore(const std::string& file) : file_(file) {
  std::error_code ec;
  // A failure here is not checked: Open then fails on the missing folder and the store falls back
  // to memory.
  if (fs::path parent = fs::path(file).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  std::string why;
  bool damaged = false;
  if (Open(file, why, damaged)) return;
  // Closes the half-opened connection, so the file is no longer held by this store when it is
  // renamed.
  db_.reset();
  if (damaged) {
    std::string aside = file + ".damaged-" + Timestamp();
    // Two damaged files within one second would get the same name, so the second one ends in "-2",
    // the next in "-3".
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file + ".damaged-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    // The journal is only touched once the main file has moved; if the rename failed, both stay
    // together where they were.
    if (!ec) {
      // The journal belongs to the damaged file: keep it with it, never replay it into the new one.
      std::error_code ignored;
      if (fs::exists(file + "-wal", ignored)) fs::rename(file + "-wal", aside + "-wal", ignored);
      // The -shm file is only an index over the journal, which SQLite rebuilds, so it need not be
      // kept.
      fs::remove(file + "-shm", ignored);
      std::string why2;
      bool damaged2 = false;
      if (Open(file, why2, damaged2)) {
        setAside_ = aside;
        log::Warn("settings store {} was damaged ({}); kept as {} and replaced by a fresh store", file, OneLine(why),
                  aside);
        return;
      }
      // The fresh file failed as well: its reason replaces the first one in the log, and control
      // falls through to the in-memory store.
      why = why2;
      db_.reset();
    } else {
      why += "; cannot move it aside: " + ec.message();
    }
  }
  log::Error("settings store {} cannot be used ({}); settings are kept in memory for this run", file, OneLine(why));
  // An empty file_ is what makes persistent() return false, so callers can tell that settings will
  // not outlive the run.
  file_.clear();
  std::string why3;
  bool d3 = false;
  if (!Open(":memory:", why3, d3)) throw std::runtime_error("settings store: cannot open an in-memory database: " + why3);
}

KeyValueStore::~KeyValueStore() {
  detail::ForgetPrefsStore(this);
  if (db_) Sync();
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInPersistentData() {
  return std::make_unique<KeyValueStore>(paths::PersistentData() + "/" + kFileName);
}

bool KeyValueStore::Open(const std::string& path, std::string& why, bool& damaged) {
  db_ = std::make_unique<Db>();
  damaged = false;
  int rc = sqlite3_open_v2(path.c_str(), &db_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  auto fail = [&](int code) {
    why = db_->db ? sqlite3_errmsg(db_->db) : sqlite3_errstr(code);
    damaged = IsDamage(code);
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_->db, 1);
  sqlite3_busy_timeout(db_->db, kBusyTimeoutMs);
  // Closing the last connection would fold a journal into the file and delete it: until the
  // checks pass, a damaged file and its journal must stay exactly as they were found.
  sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read finds a file that is not a database; nothing is written before the checks pass,
  // so a file that is set aside keeps the bytes it had.
  if ((rc = sqlite3_exec(db_->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);
  {
    Stmt st;
    if ((rc = sqlite3_prepare_v2(db_->db, "PRAGMA integrity_check", -1, &st.s, nullptr)) != SQLITE_OK) return fail(rc);
    std::string problems;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
      std::string line = t ? t : "";
      if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
    }
    if (rc != SQLITE_DONE) return fail(rc);
    if (!problems.empty()) {
      why = "integrity check: " + problems;
      damaged = true;
      return false;
    }
  }
  {
    // A "prefs" table of some other shape means this is not our file.
    Stmt st;
    if ((rc = sqlite3_prepare_v2(db_->db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                                 &st.s, nullptr)) != SQLITE_OK)
      return fail(rc);
    if (sqlite3_step(st.s) == SQLITE_ROW) {
      Stmt shape;
      if (sqlite3_prepare_v2(db_->db, "SELECT key, value FROM prefs LIMIT 0", -1, &shape.s, nullptr) != SQLITE_OK) {
        why = std::string("not a settings store: ") + sqlite3_errmsg(db_->db);
        damaged = true;
        return false;
      }
    }
  }
  sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if ((rc = sqlite3_exec(db_->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(db_->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(db_->db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_->db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
  };
  if ((rc = prep("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &db_->put)) != SQLITE_OK ||
      (rc = prep("DELETE FROM prefs WHERE key = ?1", &db_->del)) != SQLITE_OK ||
      (rc = prep("DELETE FROM prefs", &db_->wipe)) != SQLITE_OK)
    return fail(rc);
  if ((rc = LoadRows()) != SQLITE_DONE) return fail(rc);
  return true;
}

int KeyValueStore::LoadRows() {
  rows_.clear();
  Stmt st;
  int rc = sqlite3_prepare_v2(db_->db, "SELECT key, value FROM prefs", -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    std::string key(k ? k : "", size_t(sqlite3_column_bytes(st.s, 0)));
    Value v;
    if (int type = sqlite3_column_type(st.s, 1); type == SQLITE_INTEGER) {
      v = sqlite3_column_int(st.s, 1);
    } else if (type == SQLITE_TEXT) {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
      v = std::string(t ? t : "", size_t(sqlite3_column_bytes(st.s, 1)));
    }
    rows_.insert_or_assign(std::move(key), std::move(v));
  }
  return rc;
}

bool KeyValueStore::Has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return rows_.count(key) != 0;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = rows_.find(key);
  if (it == rows_.end()) return defaultValue;
  const int* i = std::get_if<int>(&it->second);
  return i ? *i : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = rows_.find(key);
  if (it == rows_.end()) return defaultValue;
  const std::string* t = std::get_if<std::string>(&it->second);
  return t ? *t : defaultValue;
}

bool KeyValueStore::Put(const std::string& key, Value value) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  auto it = rows_.find(key);
  if (it != rows_.end() && it->second == value) return true;  // unchanged: nothing to write
  rows_.insert_or_assign(key, std::move(value));
  MarkDirty(key);
  return true;
}

void KeyValueStore::MarkDirty(const std::string& key) {
  if (dirty_.find(key) != dirty_.end()) return;
  if (spareKeys_.empty()) {
    dirty_.insert(key);
    return;
  }
  auto node = std::move(spareKeys_.back());
  spareKeys_.pop_back();
  node.value() = key;  // into the room the spare string already has
  dirty_.insert(std::move(node));
}

void KeyValueStore::ClearDirty() {
  while (!dirty_.empty()) spareKeys_.push_back(dirty_.extract(dirty_.begin()));
}

bool KeyValueStore::SetInt(const std::string& key, int value) { return Put(key, value); }
bool KeyValueStore::SetString(const std::string& key, const std::string& value) { return Put(key, value); }

bool KeyValueStore::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  if (rows_.erase(key)) MarkDirty(key);
  return true;
}

bool KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  rows_.clear();
  ClearDirty();
  wipePending_ = true;
  return true;
}

bool KeyValueStore::Commit() {
  std::lock_guard lock(mutex_);
  return CommitLocked();
}

bool KeyValueStore::CommitLocked() {
  if (!db_ || (dirty_.empty() && !wipePending_)) return true;
  if (!persistent()) {  // memory is all there is: the rows are the store
    ClearDirty();
    wipePending_ = false;
    ++commits_;
    return true;
  }
  sqlite3* db = db_->db;
  auto step = [](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
  };
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  std::string failedKey;
  if (ok && wipePending_) ok = step(db_->wipe);
  for (auto d = dirty_.begin(); ok && d != dirty_.end(); ++d) {
    const std::string& key = *d;
    auto row = rows_.find(key);
    sqlite3_stmt* s = row == rows_.end() ? db_->del : db_->put;
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (row != rows_.end()) {
      if (const int* i = std::get_if<int>(&row->second)) sqlite3_bind_int(s, 2, *i);
      else if (const std::string* t = std::get_if<std::string>(&row->second))
        sqlite3_bind_text(s, 2, t->data(), int(t->size()), SQLITE_TRANSIENT);
      else
        continue;  // a value of another kind was only ever read, never written by us
    }
    if (!(ok = step(s))) failedKey = key;
  }
  if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    std::string why = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Kept pending: the next frame tries again. One line for a run of failures.
    if (!failing_)
      log::Error("settings store: writing {} change(s){} failed: {}", dirty_.size() + (wipePending_ ? 1 : 0),
                 failedKey.empty() ? "" : " at '" + failedKey + "'", OneLine(why));
    failing_ = true;
    return false;
  }
  if (failing_) log::Info("settings store: writing works again; the pending changes are saved");
  failing_ = false;
  ClearDirty();
  wipePending_ = false;
  ++commits_;
  return true;
}

bool KeyValueStore::Sync() {
  std::lock_guard lock(mutex_);
  if (!CommitLocked()) return false;
  if (!persistent() || syncedCommits_ == commits_) return true;
  // Committed transactions sit in the journal, written but not yet flushed: one flush of the
  // journal makes all of them safe from the system failing too. (Closing the store folds the
  // journal into the file.)
  const std::string wal = file_ + "-wal";
  int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && ::fdatasync(fd) == 0;
  int err = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) {
    log::Error("settings store: syncing {} failed: {}", wal, std::strerror(err));
    return false;
  }
  syncedCommits_ = commits_;
  ++syncs_;
  return true;
}

}  // namespace tr
