// The game's view of the key-value settings store: int and text values under text keys.
// Reads and writes go to the store the program opened (see KeyValueStore): reads from memory,
// writes durable once the frame that made them has ended (the program calls Commit then).
#pragma once
#include <string>

namespace tr {

class KeyValueStore;

class Prefs {
 public:
  // Points Prefs at an open store (nullptr: a private in-memory store, as tests use).
  static void Use(KeyValueStore* store);
  static KeyValueStore& store();

  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  // A stored number the game relies on: one outside [lo, hi] is damage, so it is replaced by
  // `fallback` (stored, so the warning is logged once) and `fallback` is returned.
  static int GetIntInRange(const std::string& key, int lo, int hi, int fallback);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // The end of a frame: this frame's writes reach the file in one transaction.
  static void Commit();
  // Pause, exit, a race's end: commit and sync to the disk.
  static void Sync();
};

}  // namespace tr
