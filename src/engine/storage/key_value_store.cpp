#include "engine/storage/key_value_store.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace tr {

namespace detail {
void ForgetPrefsStore(KeyValueStore* store);  // prefs.cpp
}

namespace {

constexpr int kBusyTimeoutMs = 2000;

// Values keep the type they were written with: the column has no declared type.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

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
  if (s.size() > 240) s = s.substr(0, 240) + "...";
  return s;
}

// An SQLite error that means the file itself is bad, as opposed to one we cannot reach.
bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_SCHEMA;
}

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

struct KeyValueStore::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* wipe = nullptr;
  ~Db() {
    for (sqlite3_stmt* s : {has, get, put, del, wipe}) sqlite3_finalize(s);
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
  if (fs::path parent = fs::path(file).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  std::string why;
  bool damaged = false;
  if (Open(file, why, damaged)) return;
  db_.reset();
  if (damaged) {
    std::string aside = file + ".damaged-" + Timestamp();
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file + ".damaged-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (!ec) {
      // The journal belongs to the damaged file: keep it with it, never replay it into the new one.
      std::error_code ignored;
      if (fs::exists(file + "-wal", ignored)) fs::rename(file + "-wal", aside + "-wal", ignored);
      fs::remove(file + "-shm", ignored);
      std::string why2;
      bool damaged2 = false;
      if (Open(file, why2, damaged2)) {
        setAside_ = aside;
        log::Warn("settings store {} was damaged ({}); kept as {} and replaced by a fresh store", file, OneLine(why),
                  aside);
        return;
      }
      why = why2;
      db_.reset();
    } else {
      why += "; cannot move it aside: " + ec.message();
    }
  }
  log::Error("settings store {} cannot be used ({}); settings are kept in memory for this run", file, OneLine(why));
  file_.clear();
  std::string why3;
  bool d3 = false;
  if (!Open(":memory:", why3, d3)) throw std::runtime_error("settings store: cannot open an in-memory database: " + why3);
}

KeyValueStore::~KeyValueStore() { detail::ForgetPrefsStore(this); }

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
  if ((rc = sqlite3_exec(db_->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(db_->db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_->db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
  };
  if ((rc = prep("SELECT 1 FROM prefs WHERE key = ?1", &db_->has)) != SQLITE_OK ||
      (rc = prep("SELECT value FROM prefs WHERE key = ?1", &db_->get)) != SQLITE_OK ||
      (rc = prep("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &db_->put)) != SQLITE_OK ||
      (rc = prep("DELETE FROM prefs WHERE key = ?1", &db_->del)) != SQLITE_OK ||
      (rc = prep("DELETE FROM prefs", &db_->wipe)) != SQLITE_OK)
    return fail(rc);
  return true;
}

bool KeyValueStore::Has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = db_->has;
  sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) log::Error("settings store: reading '{}' failed: {}", key, sqlite3_errmsg(db_->db));
  return rc == SQLITE_ROW;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = db_->get;
  sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  int out = defaultValue;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER) out = sqlite3_column_int(s, 0);
  else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    log::Error("settings store: reading '{}' failed: {}", key, sqlite3_errmsg(db_->db));
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return out;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = db_->get;
  sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  std::string out = defaultValue;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.assign(t, size_t(sqlite3_column_bytes(s, 0)));
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    log::Error("settings store: reading '{}' failed: {}", key, sqlite3_errmsg(db_->db));
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return out;
}

bool KeyValueStore::Write(Op op, const std::string& key, const int* i, const std::string* text) {
  static constexpr const char* kWhat[] = {"writing", "deleting", "wiping"};
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = op == Op::Put ? db_->put : op == Op::Delete ? db_->del : db_->wipe;
  if (op != Op::Wipe) sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (i) sqlite3_bind_int(s, 2, *i);
  if (text) sqlite3_bind_text(s, 2, text->data(), int(text->size()), SQLITE_TRANSIENT);
  // Each statement commits on its own: one transaction per write.
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_DONE) return true;
  log::Error("settings store: {} '{}' failed: {}", kWhat[int(op)], key, sqlite3_errmsg(db_->db));
  return false;
}

bool KeyValueStore::SetInt(const std::string& key, int value) { return Write(Op::Put, key, &value, nullptr); }
bool KeyValueStore::SetString(const std::string& key, const std::string& value) { return Write(Op::Put, key, nullptr, &value); }
bool KeyValueStore::Delete(const std::string& key) { return Write(Op::Delete, key, nullptr, nullptr); }
bool KeyValueStore::DeleteAll() { return Write(Op::Wipe, "", nullptr, nullptr); }

}  // namespace tr
