// The key-value settings store: int and text values under text keys in one SQLite file.
// Every row is read into memory when the store opens and reads are served from there. Writes
// change memory at once and reach the file together, in one transaction, when the frame ends
// (Commit): a value set before the end of a frame is durable once that frame has ended, whatever
// happens to the program after. WAL with synchronous NORMAL between syncs, so only the operating
// system failing can lose the last frames; Sync (pause, exit, a race's end) makes those safe too.
// A damaged file is found when the store opens, kept aside and replaced.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace tr {

class KeyValueStore {
 public:
  static constexpr const char* kFileName = "settings.db";

  // A private store in memory only (tests, or the fallback when no file can be opened).
  KeyValueStore();
  // Opens or creates the store in `file`. A file that is not a sound settings database is moved to
  // "<file>.damaged-<YYYYMMDD-HHMMSS>" and a fresh store takes its place; both cases cost one log
  // line. When the file cannot be opened at all (no permission, locked) the store lives in memory.
  explicit KeyValueStore(const std::string& file);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The store in the persistent data folder ("settings.db").
  static std::unique_ptr<KeyValueStore> OpenInPersistentData();

  bool Has(const std::string& key) const;
  // The stored int; `defaultValue` when the key is missing or holds text.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  // The stored text; `defaultValue` when the key is missing or holds an int.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  // Writes take effect for every read at once and are made durable by the next Commit; they
  // return false only when the store can no longer write at all.
  bool SetInt(const std::string& key, int value);
  bool SetString(const std::string& key, const std::string& value);
  bool Delete(const std::string& key);
  // Deletes every row; the database file itself stays.
  bool DeleteAll();

  // Writes everything changed since the last commit in one transaction (the end of each frame).
  // Nothing to write costs nothing. On failure the changes stay pending for the next commit, and
  // the first failure of a run of them is logged.
  bool Commit();
  // Commit, then flush the journal to the disk (pause, exit, a race's end).
  bool Sync();
  // Transactions written and syncs done since the store opened (benchmarks read these).
  int commits() const { return commits_; }
  int syncs() const { return syncs_; }

  // The database file; empty for a store in memory.
  const std::string& file() const { return file_; }
  bool persistent() const { return !file_.empty(); }
  // Where a damaged file was moved when this store opened; empty when there was none.
  const std::string& setAside() const { return setAside_; }

 private:
  struct Db;
  bool Open(const std::string& path, std::string& why, bool& damaged);
  // A row's value: an int, a text, or something else SQLite holds (read as neither).
  using Value = std::variant<std::monostate, int, std::string>;
  int LoadRows();  // an SQLite result code: SQLITE_DONE when every row was read
  bool CommitLocked();
  bool Put(const std::string& key, Value value);
  std::unique_ptr<Db> db_;
  std::string file_, setAside_;
  std::unordered_map<std::string, Value> rows_;
  std::unordered_set<std::string> dirty_;  // keys changed (set or deleted) since the last commit
  // The set's entries, kept when a commit empties it: a game writes the same few keys frame after
  // frame, and these make its writes allocate nothing.
  std::vector<std::unordered_set<std::string>::node_type> spareKeys_;
  void MarkDirty(const std::string& key);
  void ClearDirty();
  bool wipePending_ = false;
  bool failing_ = false;  // the last commit failed: later failures are not logged again
  int commits_ = 0, syncs_ = 0, syncedCommits_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace tr
