/*
 * Stores key and value pairs in plain vectors searched from the front, so a repeated put
 * overwrites the value in place and a new key goes to the end.
 */
#include "platform/android/bundle.h"

namespace android::os {

const Bundle::Value* Bundle::Find(const std::string& key) const {
  for (auto& [k, v] : entries_)
    if (k == key) return &v;
  // A found pointer refers into entries_, so adding another key may invalidate it.
  return nullptr;
}

void Bundle::Put(const std::string& key, Value v) {
  for (auto& [k, old] : entries_)
    if (k == key) {
      old = std::move(v);
      return;
    }
  entries_.emplace_back(key, std::move(v));
}

}  // namespace android::os

namespace java::util {

void HashMap::put(const std::string& key, const std::string& value) {
  for (auto& [k, v] : entries_)
    if (k == key) {
      v = value;
      return;
    }
  entries_.emplace_back(key, value);
}

const std::string* HashMap::get(const std::string& key) const {
  for (auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace java::util
