// Parameter tables of analytics calls: keys with values of any type, in the order they were
// added. Which value types a call accepts is checked when the table is sent.
#pragma once
#include <any>
#include <string>
#include <utility>
#include <vector>

namespace tr {

class Hashtable {
 public:
  using Entry = std::pair<std::string, std::any>;
  // Adds or replaces the value of `key`. A const char* is kept as text.
  Hashtable& Add(const std::string& key, std::any value) {
    if (value.type() == typeid(const char*)) value = std::string(std::any_cast<const char*>(value));
    for (auto& [k, v] : entries_)
      if (k == key) {
        v = std::move(value);
        return *this;
      }
    entries_.emplace_back(key, std::move(value));
    return *this;
  }
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

// Text-to-text parameters (the map and string-bundle channels).
using StringPairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace tr
