/*
 * Checks that Prefs passes its static calls to the KeyValueStore given to Use, stops using that
 * store once it is destroyed, and gets a new private one for null. The chosen store is shared by
 * the whole process, so the first test ends with Use(nullptr) and the second begins with it.
 */
#include "engine/storage/prefs.h"

#include "engine/storage/key_value_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

TEST(Prefs, GoesStraightToTheStoreItWasGiven) {
  test::TempDir dir;
  {
    KeyValueStore store(dir.File(KeyValueStore::kFileName));
    Prefs::Use(&store);
    Prefs::SetInt("coinCount", 40);
    Prefs::SetString("refreshDay", "2024-05-06");
    EXPECT_EQ(store.GetInt("coinCount"), 40);
    EXPECT_TRUE(Prefs::HasKey("refreshDay"));
    Prefs::DeleteKey("refreshDay");
    EXPECT_FALSE(store.Has("refreshDay"));
  }
  // The store is gone: Prefs must not keep using it.
  EXPECT_FALSE(Prefs::HasKey("coinCount"));
  // Must neither crash nor reach the file: x is looked for in the reopened store below.
  Prefs::SetInt("x", 1);

  KeyValueStore reopened(dir.File(KeyValueStore::kFileName));
  EXPECT_EQ(reopened.GetInt("coinCount"), 40);
  EXPECT_FALSE(reopened.Has("x"));
  Prefs::Use(nullptr);
}

TEST(Prefs, UseNullGivesAFreshPrivateStore) {
  Prefs::Use(nullptr);
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "text");
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(Prefs::GetInt("b", -1), -1);
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::SetInt("a", 2);
  // A repeated Use(nullptr) has to start empty again, so the 2 just stored is gone.
  Prefs::Use(nullptr);
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::store().persistent());
}

}  // namespace
}  // namespace tr
