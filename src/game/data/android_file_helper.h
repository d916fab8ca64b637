// File access for the game: read-only packaged data files (assets/data) and the writable
// persistent data folder. Every operation takes a bare file name; a name with a folder part or
// ".." is refused with std::invalid_argument, since names may come from data.
//
// Whole-file writes go through a synced temporary file renamed over the old one, so a crash never
// leaves a half-written file (line files included).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tr {

class AndroidFileHelper {
 public:
  // Where a packaged or a persistent file named `name` lives.
  static std::string StreamingAssetPath(const std::string& name);
  static std::string PersistentPath(const std::string& name);

  // The packaged file's text; when it cannot be loaded, the load error's text instead.
  static std::string ReadFileFromStreamingAsset(const std::string& name);
  // The same, split at each line feed (a trailing line feed gives a last empty line).
  static std::vector<std::string> ReadFileLinesFromStreamingAsset(const std::string& name);
  // Loads the packaged file; false with the reason in `error` when it cannot.
  static bool LoadStreamingAsset(const std::string& name, std::string& out, std::string& error);
  // Copies the packaged file into the persistent folder under the same name; nothing is written
  // when the packaged file cannot be loaded. True when the copy is in place.
  static bool CopyFileFromStreamingAsset(const std::string& name);

  // Creates an empty persistent file unless one exists; an existing file keeps its content.
  static void CreateFileInPersistentData(const std::string& name);
  static void EmptyFile(const std::string& name) { CreateFileInPersistentData(name); }

  // Reading a persistent file that exists but cannot be read throws std::runtime_error, so a save
  // that is there is never taken for a first run and written over.
  // Copies the packaged file first when the persistent one is missing; empty when neither exists.
  static std::string ReadFileOrCopy(const std::string& name);
  static std::vector<std::string> ReadFileLinesOrCopy(const std::string& name);
  static std::string ReadFileOrCreat(const std::string& name);
  static std::vector<std::string> ReadFileLinesOrCreat(const std::string& name);

  // Replace the persistent file's whole content; false (and a log line) when it could not, in
  // which case the old content is still there.
  static bool WriteFile(const std::string& name, std::string_view text);
  // Each line followed by a line feed.
  static bool WriteFileLines(const std::string& name, const std::vector<std::string>& lines);
  // No error when the file does not exist.
  static void DeleteFile(const std::string& name);
  // Moves a damaged persistent file aside as it is (see SetFileAside); its new path in `*aside`.
  static bool SetAside(const std::string& name, std::string* aside);

  // Splits at line feeds, carriage returns or both; a final line ending adds no empty line.
  static std::vector<std::string> SplitLines(std::string_view text);
};

}  // namespace tr
