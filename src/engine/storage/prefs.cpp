/*
 * Forwards static settings calls to one current store, which is either the caller's, not owned
 * here, or a private in-memory one made on first use. A store's destructor reports back through
 * ForgetPrefsStore, so after the caller's store goes away the next call falls back to a fresh
 * private one.
 */
#include "engine/storage/prefs.h"

#include "engine/core/log.h"

#include "engine/storage/key_value_store.h"

#include <memory>

namespace tr {

namespace {
KeyValueStore* g_store = nullptr;
std::unique_ptr<KeyValueStore> g_private;
}  // namespace

namespace detail {
// A store that goes away must not leave Prefs pointing at it.
void ForgetPrefsStore(KeyValueStore* store) {
  if (g_store == store && store != g_private.get()) g_store = nullptr;
}
}  // namespace detail

void Prefs::Use(KeyValueStore* store) {
  if (store) {
    g_store = store;
    // g_store already points at the new store, so the old private one's destructor leaves it
    // alone.
    g_private.reset();
  } else {
    g_store = nullptr;  // cleared first so the old private store's destructor finds nothing to forget
    g_private = std::make_unique<KeyValueStore>();
    g_store = g_private.get();
  }
}

KeyValueStore& Prefs::store() {
  if (!g_store) Use(nullptr);
  return *g_store;
}

bool Prefs::HasKey(const std::string& key) { return store().Has(key); }
int Prefs::GetInt(const std::string& key, int defaultValue) { return store().GetInt(key, defaultValue); }
void Prefs::SetInt(const std::string& key, int value) { store().SetInt(key, value); }
int Prefs::GetIntInRange(const std::string& key, int lo, int hi, int fallback) {
  // A missing key or a text value reads as the fallback. With range 0 to 10 and fallback 5, a
  // stored 42 is overwritten with 5, so the next read passes without a warning.
  const int v = store().GetInt(key, fallback);
  if (v >= lo && v <= hi) return v;
  log::Warn("settings: '{}' holds {}, outside {} to {}; set back to {}", key, v, lo, hi, fallback);
  store().SetInt(key, fallback);
  return fallback;
}
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return store().GetString(key, defaultValue);
}
void Prefs::SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
void Prefs::DeleteKey(const std::string& key) { store().Delete(key); }
void Prefs::DeleteAll() { store().DeleteAll(); }
void Prefs::Commit() { store().Commit(); }
void Prefs::Sync() { store().Sync(); }

}  // namespace tr
