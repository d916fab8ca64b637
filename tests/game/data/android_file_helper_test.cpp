/*
 * Checks the file helper against two places: the persistent folder, where files are read, written
 * and deleted, and the packaged assets, which are read or copied from. The "OrCreat" reads make a
 * missing persistent file, and the "OrCopy" reads fill it from the package. The two sources split
 * lines by different rules. Bad names and unreadable files throw, while a failed write or copy
 * returns false.
 */
#include "game/data/android_file_helper.h"

#include "tests/engine/storage/log_capture.h"
#include "tests/game/flow/flow_fixture.h"

#include <stdexcept>

namespace tr {
namespace {

using Lines = std::vector<std::string>;
using FileHelper = test::FlowTest;

TEST_F(FileHelper, MissingLineFileIsCreatedEmpty) {
  EXPECT_EQ(AndroidFileHelper::ReadFileLinesOrCreat("VehiclesSave"), Lines{});
  EXPECT_TRUE(Exists("VehiclesSave"));
  EXPECT_EQ(Persisted("VehiclesSave"), "");
  EXPECT_EQ(AndroidFileHelper::ReadFileOrCreat("Other"), "");
  EXPECT_TRUE(Exists("Other"));
}

// EmptyFile does not clear anything: it makes an empty file when there is none and leaves existing
// content alone.
TEST_F(FileHelper, EmptyFileKeepsContentAndCreatesWhenMissing) {
  Persist("VehiclesSave", "0\n3\n");
  AndroidFileHelper::EmptyFile("VehiclesSave");
  EXPECT_EQ(Persisted("VehiclesSave"), "0\n3\n");
  AndroidFileHelper::EmptyFile("New");
  EXPECT_TRUE(Exists("New"));
  EXPECT_EQ(Persisted("New"), "");
}

TEST_F(FileHelper, DeleteOfAMissingFileIsQuiet) {
  Persist("VehiclesSave", "0\n");
  AndroidFileHelper::DeleteFile("VehiclesSave");
  EXPECT_FALSE(Exists("VehiclesSave"));
  // The capture starts after the first deletion, so it sees only the one that finds no file.
  test::LogCapture logs;
  AndroidFileHelper::DeleteFile("VehiclesSave");
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(FileHelper, LinesRoundTripWithALineFeedAfterEach) {
  ASSERT_TRUE(AndroidFileHelper::WriteFileLines("VehiclesSave", {"0", "", "7"}));
  EXPECT_EQ(Persisted("VehiclesSave"), "0\n\n7\n");
  EXPECT_EQ(AndroidFileHelper::ReadFileLinesOrCreat("VehiclesSave"), (Lines{"0", "", "7"}));
  // An empty list writes an empty file, which reads back as no lines, not as one empty line.
  ASSERT_TRUE(AndroidFileHelper::WriteFileLines("VehiclesSave", {}));
  EXPECT_EQ(AndroidFileHelper::ReadFileLinesOrCreat("VehiclesSave"), Lines{});
  ASSERT_TRUE(AndroidFileHelper::WriteFile("VehiclesSave", "whole"));
  EXPECT_EQ(AndroidFileHelper::ReadFileOrCreat("VehiclesSave"), "whole");
}

// A carriage return followed by a line feed is one break, so "\r\r\n" holds two breaks, as does
// "\n\r". A break at the end closes the last line and does not open another.
TEST_F(FileHelper, LineFilesSplitAtLineFeedsCarriageReturnsOrBoth) {
  const std::pair<const char*, Lines> cases[] = {
      {"a\nb", {"a", "b"}},          {"a\r\nb\rc\n", {"a", "b", "c"}}, {"a\n\nb", {"a", "", "b"}},
      {"", {}},                      {"\n", {""}},                     {"a\r\n", {"a"}},
      {"\r\r\n", {"", ""}},          {"\n\r", {"", ""}},               {"x", {"x"}},
  };
  for (const auto& [text, lines] : cases) {
    Persist("f", text);
    EXPECT_EQ(AndroidFileHelper::ReadFileLinesOrCreat("f"), lines) << testing::PrintToString(std::string(text));
  }
}

// Unlike persistent files, packaged text keeps its carriage returns, and a line feed at the end
// yields a last empty line. Code that compares these lines has to allow for both.
TEST_F(FileHelper, PackagedLinesSplitAtLineFeedsOnly) {
  Package("list.txt", "a\r\nb\n");
  EXPECT_EQ(AndroidFileHelper::ReadFileLinesFromStreamingAsset("list.txt"), (Lines{"a\r", "b", ""}));
}

// The returned text is the error itself, so a non-empty result does not prove the file was there.
// The copy writes nothing in that case, so the error text never ends up in the persistent folder.
TEST_F(FileHelper, MissingPackagedFileReadsAsTheLoadError) {
  std::string text = AndroidFileHelper::ReadFileFromStreamingAsset("FieldData.json");
  EXPECT_NE(text.find(assets.File("data/FieldData.json")), std::string::npos) << text;
  EXPECT_FALSE(AndroidFileHelper::CopyFileFromStreamingAsset("FieldData.json"));
  EXPECT_FALSE(Exists("FieldData.json"));
  EXPECT_EQ(AndroidFileHelper::ReadFileOrCopy("FieldData.json"), "");
}

TEST_F(FileHelper, ReadOrCopyCopiesOnlyWhenThePersistentFileIsMissing) {
  Package("Defaults", "packaged\nsecond");
  {
    test::LogCapture logs;
    EXPECT_EQ(AndroidFileHelper::ReadFileLinesOrCopy("Defaults"), (Lines{"packaged", "second"}));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("Copy File To:" + data.File("Defaults")), std::string::npos) << logs.lines()[0];
  }
  // Once a persistent file exists it wins over the packaged one, so saved changes survive later
  // reads.
  Persist("Defaults", "changed by the player");
  EXPECT_EQ(AndroidFileHelper::ReadFileOrCopy("Defaults"), "changed by the player");
}

// Two dots are refused anywhere in a name, even in "x..y", which has no folder part.
TEST_F(FileHelper, NamesWithFoldersAreRefused) {
  for (const char* bad : {"../settings.db", "a/b", "", "..", ".", "/etc/passwd", "x..y"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(AndroidFileHelper::ReadFileOrCreat(bad), std::invalid_argument);
    EXPECT_THROW(AndroidFileHelper::WriteFile(bad, "x"), std::invalid_argument);
    EXPECT_THROW(AndroidFileHelper::DeleteFile(bad), std::invalid_argument);
    EXPECT_THROW(AndroidFileHelper::ReadFileFromStreamingAsset(bad), std::invalid_argument);
  }
  // The names are rejected before any file or folder is made.
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST_F(FileHelper, AnExistingFileThatCannotBeReadIsNeverTakenForAFirstRun) {
  // A folder under the save's name exists but cannot be read as a file. Returning no lines here
  // would look the same as a new save.
  std::filesystem::create_directories(data.File("VehiclesSave/inner"));
  EXPECT_THROW(AndroidFileHelper::ReadFileLinesOrCreat("VehiclesSave"), std::runtime_error);
  // A write that cannot happen says so and leaves what is there.
  test::LogCapture logs;
  EXPECT_FALSE(AndroidFileHelper::WriteFileLines("VehiclesSave", {"0"}));
  EXPECT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(data.File("VehiclesSave/inner")));
}

}  // namespace
}  // namespace tr
