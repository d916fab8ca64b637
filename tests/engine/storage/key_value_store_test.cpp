/*
 * Checks the SQLite-backed KeyValueStore from outside: by reopening its file, by reading it
 * through a second SQLite connection and by killing a process that writes to it. Setters change
 * what the store's own getters return at once, while the file changes when Commit or Sync is
 * called or the store is closed. The damage tests put prepared bytes at the store's path before
 * opening it, then compare the file that was set aside with those bytes. Log capture starts before
 * the store is constructed there, because the report is written during opening.
 */
#include "engine/storage/key_value_store.h"
#include "tests/engine/storage/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tr {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns full paths, so the result can be compared directly with setAside(). Journals set aside
// with their database carry "-wal" in the name and are skipped, which keeps one damaged store to
// one entry.
std::vector<std::string> SetAsideFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos)
      out.push_back(e.path().string());
  return out;
}

class Store : public ::testing::Test {
 protected:
  // The path lies in the fixture's own temporary folder, so a test can open the store several
  // times and meet the same file, while other tests never see it.
  std::string file() const { return dir.File(KeyValueStore::kFileName); }
  test::TempDir dir;
};

TEST_F(Store, ValuesSurviveClosingAndReopening) {
  {
    // The inner scope closes the store before it is reopened. There is no Commit here, so closing
    // has to write what is still pending.
    KeyValueStore s(file());
    ASSERT_TRUE(s.persistent());
    EXPECT_TRUE(s.SetInt("coinCount", 120));
    EXPECT_TRUE(s.SetInt("coinCount", 125));  // overwrite, not a second row
    EXPECT_TRUE(s.SetString("refreshDay", "2024-03-01"));
    EXPECT_TRUE(s.SetInt("gone", 1));
    EXPECT_TRUE(s.Delete("gone"));
  }
  KeyValueStore s(file());
  EXPECT_EQ(s.GetInt("coinCount", -1), 125);
  EXPECT_EQ(s.GetString("refreshDay"), "2024-03-01");
  EXPECT_FALSE(s.Has("gone"));
  EXPECT_EQ(s.GetInt("gone", 7), 7);
  EXPECT_TRUE(s.setAside().empty());
}

TEST_F(Store, ValuesKeepTheirTypeAndKeysAreNeverSql) {
  KeyValueStore s(file());
  s.SetString("text", "12");
  s.SetInt("number", 12);
  EXPECT_EQ(s.GetInt("text", -1), -1);  // a text is not an int, even when it looks like one
  EXPECT_EQ(s.GetString("number", "none"), "none");
  EXPECT_TRUE(s.Has("text"));

  const std::string nasty = "k'); DELETE FROM prefs; --";
  // The text converts from a C string, which ends at the `\0`: the store receives four characters,
  // v, both quotes and the newline, and the x is never passed on.
  s.SetString(nasty, "v\"'\n\0x");
  EXPECT_EQ(s.GetString(nasty), "v\"'\n");
  EXPECT_EQ(s.GetInt("number"), 12);
  s.SetString("empty", "");
  EXPECT_TRUE(s.Has("empty"));
  EXPECT_EQ(s.GetString("empty", "default"), "");
}

TEST_F(Store, WipeDeletesEveryRowButKeepsTheFile) {
  struct stat before {}, after {};
  {
    KeyValueStore s(file());
    for (int i = 0; i < 20; ++i) s.SetInt("k" + std::to_string(i), i);
    s.SetString("t", "x");
    ASSERT_EQ(stat(file().c_str(), &before), 0);
    EXPECT_TRUE(s.DeleteAll());
    EXPECT_FALSE(s.Has("k3"));
    EXPECT_FALSE(s.Has("t"));
    // Set while the wipe is still uncommitted. The two must reach the file in this order, or the
    // wipe would take the new value with it.
    s.SetInt("afterWipe", 1);
  }
  ASSERT_EQ(stat(file().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // same file, not a new one
  KeyValueStore s(file());
  EXPECT_FALSE(s.Has("k0"));
  EXPECT_EQ(s.GetInt("afterWipe"), 1);
}

// A writer killed with SIGKILL at any moment: every frame it ended (committed) is in the store, and
// the file is sound.
TEST_F(Store, EveryEndedFrameSurvivesSigkill) {
  constexpr int kFramesBeforeKill = 300;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    KeyValueStore s(file());
    for (int i = 0;; ++i) {
      // A frame sets a few values, the last of them again, and ends.
      if (!s.SetInt("n" + std::to_string(i), i * 7) || !s.SetString("s" + std::to_string(i), "x") ||
          !s.SetString("s" + std::to_string(i), std::to_string(i)) || !s.Commit())
        _exit(3);
      // The number is sent only after Commit succeeded, so each number the parent reads stands for
      // a frame that must be found later. A frame committed but not yet reported when the kill
      // comes is not checked.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // Both read loops below rely on end of file, which comes only when no process holds the write
  // end any more.
  close(fds[1]);
  int last = -1, got = 0;
  while (got < kFramesBeforeKill && read(fds[0], &last, sizeof last) == sizeof last) ++got;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // The pipe keeps its data after the writer dies. Draining it raises `last` to the final reported
  // frame, so the check covers more than the first 300.
  for (int v; read(fds[0], &v, sizeof v) == sizeof v;) last = v;  // ended just before the kill
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped on its own with " << status;
  // Frames count from 0, so 300 successful reads leave `last` at 299 or higher.
  ASSERT_GE(last, kFramesBeforeKill - 1);

  test::LogCapture logs;
  KeyValueStore s(file());
  EXPECT_TRUE(s.persistent());
  EXPECT_TRUE(s.setAside().empty());
  EXPECT_TRUE(logs.lines().empty());
  for (int i = 0; i <= last; ++i) {
    // Frame 5, for example, must give n5 = 35 and s5 = "5"; finding "x" in s5 would mean the
    // frame's later write to the same key was lost.
    ASSERT_EQ(s.GetInt("n" + std::to_string(i), -1), i * 7) << "key n" << i << " of an ended frame lost";
    ASSERT_EQ(s.GetString("s" + std::to_string(i)), std::to_string(i));
  }
  EXPECT_TRUE(s.SetInt("afterCrash", 1));
}

// Reads come from memory at once; the file sees a frame's writes together when it ends, or not at
// all, so a purchase that takes coins and gives a level is never half on the disk.
TEST_F(Store, AFramesWritesReachTheFileTogetherWhenItEnds) {
  KeyValueStore s(file());
  ASSERT_TRUE(s.SetInt("coinCount", 500));
  ASSERT_TRUE(s.Commit());
  // The count is taken after the starting balance is committed, so the later checks measure only
  // the frames that follow.
  const int committed = s.commits();

  sqlite3* other = nullptr;
  // A separate connection sees committed data only, which makes it a witness for what is in the
  // file while `s` answers from memory.
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // Gives -1 when the key has no row. The statement is finalized on each call, which ends its
  // read, so the next call sees whatever was committed in between.
  auto onDisk = [&](const char* key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  };
  s.SetInt("coinCount", 400);
  s.SetInt("coinValueLevel", 1);
  s.Delete("gone");  // not there: nothing to write
  EXPECT_EQ(s.GetInt("coinCount"), 400);
  EXPECT_EQ(s.GetInt("coinValueLevel"), 1);
  // Memory already says 400 and level 1, yet the file must still hold 500 and no level: neither
  // half of the purchase may arrive early.
  EXPECT_EQ(onDisk("coinCount"), 500);
  EXPECT_EQ(onDisk("coinValueLevel"), -1);

  ASSERT_TRUE(s.Commit());
  EXPECT_EQ(s.commits(), committed + 1) << "one transaction for the frame";
  EXPECT_EQ(onDisk("coinCount"), 400);
  EXPECT_EQ(onDisk("coinValueLevel"), 1);

  // Setting an equal value must not mark the frame as changed. The second Commit below has had no
  // setter call before it at all and must still report success.
  s.SetInt("coinCount", 400);  // the value it already has
  ASSERT_TRUE(s.Commit());
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(s.commits(), committed + 1) << "frames without changes write nothing";

  EXPECT_TRUE(s.DeleteAll());
  s.SetInt("afterWipe", 2);
  // The wipe waits like any other write. After Sync the old row is gone and afterWipe is 2, so
  // wipe and later set arrive together.
  EXPECT_EQ(onDisk("coinCount"), 400);
  ASSERT_TRUE(s.Sync());
  EXPECT_EQ(onDisk("coinCount"), -1);
  EXPECT_EQ(onDisk("afterWipe"), 2);
  sqlite3_close(other);
}

// One way to ruin a store file. `make` gets the bytes of a sound database and returns the bytes to
// put in its place; some kinds ignore the input and build their own.
struct Damage {
  const char* name;
  std::function<std::string(const std::string& goodDatabase)> make;
  // GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
  // struct.
  friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

class DamagedStore : public Store, public ::testing::WithParamInterface<Damage> {};

// A sound store file of several pages, written in one transaction to keep the test quick.
std::string GoodDatabaseBytes(const std::string& folder) {
  // The name does not start with "settings.db.damaged-", so this helper file in the same folder is
  // not counted by SetAsideFiles. Opening and closing a store first creates the prefs table that
  // the inserts need.
  std::string f = folder + "/good.db";
  { KeyValueStore schema(f); }
  sqlite3* db = nullptr;
  sqlite3_open(f.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < 400; ++i) {
    // 400 values of 300 letters make about 120,000 bytes, which leaves room to cut or scribble
    // well past the first page. The letter follows the index, so key27 holds 300 times 'b'.
    std::string sql = "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', '" + std::string(300, char('a' + i % 26)) + "')";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);  // the last connection folds the journal into the file
  return test::ReadAll(f);
}

TEST_P(DamagedStore, IsSetAsideAndReplacedWithOneLogLine) {
  std::string bytes = GetParam().make(GoodDatabaseBytes(dir.path()));
  WriteBytes(file(), bytes);

  test::LogCapture logs;
  KeyValueStore s(file());
  auto lines = logs.lines();
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
  // The first newline must also be the last character, so the message cannot spread over several
  // lines.
  EXPECT_EQ(lines[0].find('\n'), lines[0].size() - 1) << lines[0];
  EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(s.setAside()), std::string::npos) << lines[0];

  ASSERT_FALSE(s.setAside().empty());
  EXPECT_EQ(SetAsideFiles(dir.path()), std::vector<std::string>{s.setAside()});
  // Compared inside EXPECT_TRUE so that a failure does not print the whole binary content.
  EXPECT_TRUE(test::ReadAll(s.setAside()) == bytes) << "the damaged file was changed before it was set aside";

  EXPECT_TRUE(s.persistent());
  EXPECT_FALSE(s.Has("key1"));
  EXPECT_TRUE(s.SetInt("fresh", 1));
  EXPECT_TRUE(s.Commit());
  // Opened while `s` is still alive, so it is the Commit above, not closing, that makes the value
  // visible. The replacement must also pass as sound.
  KeyValueStore again(file());
  EXPECT_EQ(again.GetInt("fresh"), 1);
  EXPECT_TRUE(again.setAside().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    ::testing::Values(
        Damage{"RandomBytes",
               [](const std::string&) {
                 // The fixed seed gives the same 8192 bytes on every run, so a failure can be
                 // repeated.
                 std::mt19937 rng(42);
                 std::string b(8192, '\0');
                 for (char& c : b) c = char(rng());
                 return b;
               }},
        Damage{"PlainText", [](const std::string&) { return std::string("coinCount=120\nShakeActive=1\n"); }},
        Damage{"TruncatedHeader", [](const std::string& good) { return good.substr(0, 60); }},
        Damage{"TruncatedPages", [](const std::string& good) { return good.substr(0, good.size() / 3); }},
        Damage{"ScribbledPages",
               [](const std::string& good) {
                 std::string b = good;
                 // Starts at byte 4112 and so leaves the first 4096 bytes, with the SQLite header,
                 // intact. XOR with a non-zero value changes every byte it touches, whatever was
                 // there.
                 for (size_t i = 4096 + 16; i < b.size(); i += 997) b[i] = char(b[i] ^ 0x5a);
                 return b;
               }},
        Damage{"OtherSchema",
               [](const std::string&) {
                 // A sound SQLite file whose "prefs" table is not ours.
                 test::TempDir other;
                 // The folder is removed when the lambda returns, so the database is closed and
                 // its bytes are read before that.
                 std::string f = other.File("x.db");
                 sqlite3* db = nullptr;
                 sqlite3_open(f.c_str(), &db);
                 sqlite3_exec(db, "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
                 return test::ReadAll(f);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged file with a journal beside it: both are set aside with the bytes they had, the
// journal neither folded into the file nor lost.
TEST_F(Store, ADamagedStoreIsSetAsideWithItsJournalUntouched) {
  WriteBytes(file(), GoodDatabaseBytes(dir.path()));
  {
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // leave the journal behind
    // The switch to WAL must come before the update, so that the change goes to the "-wal" file
    // and stays there after closing.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "UPDATE prefs SET value = 'new' WHERE key = 'key7'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ASSERT_TRUE(fs::exists(file() + "-wal"));
  std::string bytes = test::ReadAll(file());
  // Only the main file is scribbled on, from byte 32784, after the journal was written; the
  // journal stays as SQLite left it.
  for (size_t i = 8 * 4096 + 16; i < bytes.size(); i += 997) bytes[i] = char(bytes[i] ^ 0x5a);
  WriteBytes(file(), bytes);
  // Read before the store opens, since opening may move both files away.
  const std::string journal = test::ReadAll(file() + "-wal");
  ASSERT_FALSE(journal.empty());

  test::LogCapture logs;
  KeyValueStore s(file());
  ASSERT_FALSE(s.setAside().empty()) << (logs.lines().empty() ? "" : logs.lines()[0]);
  EXPECT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(test::ReadAll(s.setAside()) == bytes) << "the damaged file was changed before it was set aside";
  EXPECT_TRUE(test::ReadAll(s.setAside() + "-wal") == journal) << "its journal was changed or lost";
  EXPECT_FALSE(s.Has("key7"));
}

TEST_F(Store, EmptyFileIsAFreshStoreNotDamage) {
  // SQLite treats a file of zero bytes as a new database, so there is nothing to set aside or
  // report.
  WriteBytes(file(), "");
  test::LogCapture logs;
  KeyValueStore s(file());
  EXPECT_TRUE(logs.lines().empty());
  EXPECT_TRUE(s.setAside().empty());
  EXPECT_TRUE(s.SetInt("a", 1));
}

TEST_F(Store, UnreachableFileIsLeftAloneAndTheStoreLivesInMemory) {
  fs::create_directory(file());  // a folder where the database should be
  test::LogCapture logs;
  KeyValueStore s(file());
  // The failure is reported once, but a path that cannot be opened is not damage: the folder stays
  // in place and setAside() stays empty.
  EXPECT_EQ(logs.lines().size(), 1u);
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(s.setAside().empty());
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_TRUE(s.SetInt("a", 3));
  EXPECT_EQ(s.GetInt("a"), 3);
}

}  // namespace
}  // namespace tr
