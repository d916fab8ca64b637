// The key-value settings store: int and text values under text keys in one SQLite file.
// WAL journal, synchronous FULL and one transaction per write, so an acknowledged write survives a
// killed process. A damaged file is found when the store opens, kept aside and replaced.
#pragma once
#include <memory>
#include <mutex>
#include <string>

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
  // Writes return false (and log why) when the value could not be made durable.
  bool SetInt(const std::string& key, int value);
  bool SetString(const std::string& key, const std::string& value);
  bool Delete(const std::string& key);
  // Deletes every row; the database file itself stays.
  bool DeleteAll();

  // The database file; empty for a store in memory.
  const std::string& file() const { return file_; }
  bool persistent() const { return !file_.empty(); }
  // Where a damaged file was moved when this store opened; empty when there was none.
  const std::string& setAside() const { return setAside_; }

 private:
  struct Db;
  bool Open(const std::string& path, std::string& why, bool& damaged);
  enum class Op { Put, Delete, Wipe };
  bool Write(Op op, const std::string& key, const int* i, const std::string* s);

  std::unique_ptr<Db> db_;
  std::string file_, setAside_;
  mutable std::mutex mutex_;
};

}  // namespace tr
