/*
 * Runs WriteFileAtomically and RemoveLeftoverTemporaries on real files in a temporary folder that
 * each test creates for itself. The write tests look at both the target's content and the number
 * of entries left in the folder, since a stray temporary shows only in the count. The crash test
 * forks a writer, kills it and inspects the file it was replacing. The cleanup test plants names
 * by hand, so it needs no interrupted write.
 */
#include "engine/storage/atomic_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tr {
namespace {

// Counts entries of every kind, folders included, without descending into them. The `{}` is a
// default-constructed iterator, which marks the end.
size_t FilesIn(const std::string& dir) { return size_t(std::distance(fs::directory_iterator(dir), {})); }

TEST(AtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  test::TempDir dir;
  std::string f = dir.File("VehiclesSave");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(f, "a long first content\nline two\n", &error)) << error;
  chmod(f.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(f, "short", &error)) << error;
  EXPECT_EQ(test::ReadAll(f), "short");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  struct stat st {};
  stat(f.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  ASSERT_TRUE(WriteFileAtomically(f, "", &error)) << error;
  EXPECT_EQ(test::ReadAll(f), "");
}

TEST(AtomicWrite, FailureNamesTheReasonAndTouchesNothing) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir.File("missing/x"), "data", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_EQ(FilesIn(dir.path()), 0u);

  // The target is a non-empty folder: rename must fail and the temporary must go.
  fs::create_directories(dir.File("busy/inner"));
  // "busy" itself is the one entry expected afterwards; a forgotten temporary would make it two.
  EXPECT_FALSE(WriteFileAtomically(dir.File("busy"), "data", &error));
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

// A writer killed in the middle of its writes never leaves a mix of old and new content.
TEST(AtomicWrite, KilledWriterLeavesOldOrNewContentWhole) {
  test::TempDir dir;
  std::string f = dir.File("VehiclesSave");
  // The contents differ in letter and in length, 262144 against 307200 bytes, so a mix or a
  // cut-off file equals neither.
  const std::string a(256 * 1024, 'a'), b(300 * 1024, 'b');
  ASSERT_TRUE(WriteFileAtomically(f, a));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    for (int i = 0;; ++i) {
      // The file starts as `a`, so round 0 writes `b` and each round replaces the other content.
      if (!WriteFileAtomically(f, i % 2 ? a : b)) _exit(3);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // Without this the parent would hold the pipe open itself, and its read would block forever if
  // the child died early.
  close(fds[1]);
  int n = 0;
  for (int got = 0; got < 20 && read(fds[0], &n, sizeof n) == sizeof n;) ++got;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  // An exit with 3 or 4 means a write failed before the kill, which would prove nothing about
  // crashes.
  ASSERT_TRUE(WIFSIGNALED(status));
  std::string now = test::ReadAll(f);
  EXPECT_TRUE(now == a || now == b) << "half-written file of " << now.size() << " bytes";
}

// What a write killed between its write and its rename leaves, and only that, is removed.
TEST(AtomicWrite, LeftoverTemporariesAreRemovedAndNothingElse) {
  test::TempDir dir;
  const std::vector<std::string> leftovers = {".VehiclesSave.tmp-a1B2c3", ".remote_config.json.tmp-000001",
                                              "splash.png.part-Zz9Yy8"};
  // Near misses: "notes.tmp-123456" lacks the leading dot, while ".a.tmp-12345" and
  // "x.part-1234567" end in five and seven characters where the leftovers have six.
  const std::vector<std::string> kept = {"VehiclesSave", ".hidden", "notes.tmp-123456", ".a.tmp-12345",
                                         "settings.db.damaged-20270101-101010", "x.part-1234567"};
  for (const auto& n : leftovers) std::ofstream(dir.File(n)) << "half";
  for (const auto& n : kept) std::ofstream(dir.File(n)) << "keep";
  // The name fits the pattern, but it is a folder, so it must stay and not be counted.
  fs::create_directories(dir.File(".folder.tmp-abcdef"));
  EXPECT_EQ(RemoveLeftoverTemporaries(dir.path()), int(leftovers.size()));
  for (const auto& n : leftovers) EXPECT_FALSE(fs::exists(dir.File(n))) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir.File(n))) << n;
  EXPECT_TRUE(fs::exists(dir.File(".folder.tmp-abcdef")));
  EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("no-such-folder")), 0);
}

}  // namespace
}  // namespace tr
