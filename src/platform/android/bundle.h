// The host's parameter containers: android.os.Bundle (typed values under text keys) and
// java.util.HashMap of text to text, as the native analytics calls take them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace android::os {

class Bundle {
 public:
  using Value = std::variant<std::string, int32_t, int64_t, float, double, bool>;
  using Entry = std::pair<std::string, Value>;

  void putString(const std::string& key, const std::string& value) { Put(key, value); }
  void putInt(const std::string& key, int32_t value) { Put(key, value); }
  void putLong(const std::string& key, int64_t value) { Put(key, value); }
  void putFloat(const std::string& key, float value) { Put(key, value); }
  void putDouble(const std::string& key, double value) { Put(key, value); }
  void putBoolean(const std::string& key, bool value) { Put(key, value); }

  bool containsKey(const std::string& key) const { return Find(key) != nullptr; }
  int size() const { return int(entries_.size()); }
  // The value under `key`, or null. Entries keep the order they were first put in.
  const Value* Find(const std::string& key) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void Put(const std::string& key, Value v);
  std::vector<Entry> entries_;
};

}  // namespace android::os

namespace java::util {

class HashMap {
 public:
  using Entry = std::pair<std::string, std::string>;
  void put(const std::string& key, const std::string& value);
  const std::string* get(const std::string& key) const;
  int size() const { return int(entries_.size()); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace java::util
