/*
 * Reads packaged data files, and reads, creates, replaces and removes files in the persistent
 * folder. Paths are built through CheckName, so a bad name throws before the disk is touched.
 * Reads from either folder share one loop, but a failed packaged load is reported to the caller
 * while a failed persistent read throws. The calls that copy or create on demand test for the file
 * first and bring it into being when it is missing; their line versions split the text they
 * return.
 */
#include "game/data/android_file_helper.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/storage/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tr {

namespace {

// An embedded zero byte would cut the name short at c_str(), so the name checked and the name
// opened would differ. The test for ".." also refuses it inside a longer name, as in "a..b".
const std::string& CheckName(const std::string& name) {
  if (name.empty() || name == "." || name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw std::invalid_argument("file name '" + name + "' is not a bare file name (no folders, no '..')");
  return name;
}

bool ReadWhole(const std::string& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Opening a folder for reading succeeds on Linux and the failure would come at the first read,
  // so it is caught here with a plain message.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = "is a folder";
    return false;
  }
  out.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Taken before close, which may change errno.
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

// Persistent files: a missing file is the caller's business, any other failure is not survivable.
std::string ReadPersistent(const std::string& name) {
  std::string path = AndroidFileHelper::PersistentPath(name), text, error;
  if (!ReadWhole(path, text, error)) throw std::runtime_error("cannot read " + path + ": " + error);
  return text;
}

bool PersistentExists(const std::string& name) {
  std::error_code ec;
  return fs::exists(AndroidFileHelper::PersistentPath(name), ec);
}

// Syncing the folder makes a created or removed entry itself last through a power cut. This is
// best effort: a folder that cannot be opened is passed over.
void SyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string AndroidFileHelper::StreamingAssetPath(const std::string& name) {
  return paths::Assets() + "/data/" + CheckName(name);
}

std::string AndroidFileHelper::PersistentPath(const std::string& name) {
  return paths::PersistentData() + "/" + CheckName(name);
}

bool AndroidFileHelper::LoadStreamingAsset(const std::string& name, std::string& out, std::string& error) {
  std::string path = StreamingAssetPath(name);
  if (ReadWhole(path, out, error)) return true;
  error = "cannot load " + path + ": " + error;
  return false;
}

std::string AndroidFileHelper::ReadFileFromStreamingAsset(const std::string& name) {
  std::string text, error;
  if (LoadStreamingAsset(name, text, error)) return text;
  log::Error("{}", error);
  return error;
}

std::vector<std::string> AndroidFileHelper::ReadFileLinesFromStreamingAsset(const std::string& name) {
  std::string text = ReadFileFromStreamingAsset(name);
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits at line feeds alone, so a carriage return stays at the end of its line; "a\nb\n" gives
  // "a", "b" and an empty line.
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  return lines;
}

bool AndroidFileHelper::CopyFileFromStreamingAsset(const std::string& name) {
  std::string bytes, error;
  if (!LoadStreamingAsset(name, bytes, error)) {
    log::Error("{}", error);
    return false;
  }
  std::string target = PersistentPath(name);
  log::Warn("Copy File To:{}", target);
  if (!WriteFileAtomically(target, bytes, &error)) {
    log::Error("copying {} failed: {}", name, error);
    return false;
  }
  return true;
}

void AndroidFileHelper::CreateFileInPersistentData(const std::string& name) {
  std::string path = PersistentPath(name);
  // O_EXCL joins the existence test and the creation into one step, so an existing file is neither
  // opened nor emptied; that case ends as EEXIST and is not logged.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    SyncFolder(paths::PersistentData());
  } else if (errno != EEXIST) {
    log::Error("cannot create {}: {}", path, std::strerror(errno));
  }
}

std::string AndroidFileHelper::ReadFileOrCopy(const std::string& name) {
  // The copy is tried just when the file is missing. If it fails, in loading or in writing, the
  // caller gets empty text.
  if (!PersistentExists(name) && !CopyFileFromStreamingAsset(name)) return "";
  return ReadPersistent(name);
}

std::vector<std::string> AndroidFileHelper::ReadFileLinesOrCopy(const std::string& name) {
  return SplitLines(ReadFileOrCopy(name));
}

std::string AndroidFileHelper::ReadFileOrCreat(const std::string& name) {
  if (!PersistentExists(name)) {
    CreateFileInPersistentData(name);
    return "";
  }
  return ReadPersistent(name);
}

std::vector<std::string> AndroidFileHelper::ReadFileLinesOrCreat(const std::string& name) {
  return SplitLines(ReadFileOrCreat(name));
}

bool AndroidFileHelper::WriteFile(const std::string& name, std::string_view text) {
  std::string path = PersistentPath(name), error;
  if (WriteFileAtomically(path, text, &error)) return true;
  log::Error("writing {} failed, the old content stays: {}", path, error);
  return false;
}

bool AndroidFileHelper::WriteFileLines(const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  // The lines "a" and "b" are stored as "a\nb\n", which SplitLines turns back into the same two; a
  // line that holds a line feed itself comes back as two.
  for (const auto& l : lines) text.append(l).push_back('\n');
  return WriteFile(name, text);
}

bool AndroidFileHelper::SetAside(const std::string& name, std::string* aside) {
  std::string error;
  if (SetFileAside(PersistentPath(name), aside, &error)) return true;
  log::Error("{}", error);
  return false;
}

void AndroidFileHelper::DeleteFile(const std::string& name) {
  std::string path = PersistentPath(name);
  if (::unlink(path.c_str()) == 0)
    SyncFolder(paths::PersistentData());
  else if (errno != ENOENT)
    log::Error("cannot delete {}: {}", path, std::strerror(errno));
}

std::vector<std::string> AndroidFileHelper::SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the line feed of a "\r\n" pair, which would otherwise add an empty line: "a\r\nb"
    // gives "a" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Keeps a last line that has no line ending; empty text gives no lines.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace tr
