/*
 * Replaces, sets aside and cleans up whole files through POSIX calls. New content goes to a hidden
 * temporary beside its target and takes over the target's name only after its bytes are synced. A
 * process killed before the rename leaves that temporary behind, and the cleanup recognises it by
 * its name alone.
 */
#include "engine/storage/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tr {

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept fewer bytes than asked: if 4 of 10 go through, the loop continues with the
    // last 6.
    data.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error) {
  std::filesystem::path target(path);
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  // Same folder as the target, so the rename never crosses file systems.
  std::string tmp = dir + "/." + target.filename().string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return Fail(error, "cannot create a temporary file in " + dir);

  struct stat old {};
  // mkstemp creates the file for its owner alone, so the mode is set explicitly: an existing
  // target's permission bits carry over, a new file gets 0644.
  mode_t mode = 0644;
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

  // The data must be on disk before the rename, or a crash could leave the new name pointing at
  // missing content.
  bool ok = WriteAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    // close and unlink may change errno, and Fail builds its message from it.
    errno = savedErrno;
    return Fail(error, "cannot write " + tmp);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    ::unlink(tmp.c_str());
    errno = savedErrno;
    return Fail(error, "cannot replace " + path);
  }
  // The rename is durable only once the folder entry is on disk.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return Fail(error, "written, but cannot open folder " + dir + " to sync it");
  bool synced = ::fsync(dfd) == 0;
  savedErrno = errno;
  ::close(dfd);
  errno = savedErrno;
  if (!synced) return Fail(error, "written, but cannot sync folder " + dir);
  return true;
}

bool SetFileAside(const std::string& path, std::string* aside, std::string* error) {
  namespace fs = std::filesystem;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string to = path + ".damaged-" + stamp;
  std::error_code ec;
  // rename would silently replace an earlier damaged file, so a taken name gets -2, then -3.
  for (int n = 2; fs::exists(to, ec); ++n) to = path + ".damaged-" + stamp + "-" + std::to_string(n);
  if (::rename(path.c_str(), to.c_str()) != 0) return Fail(error, "cannot move " + path + " aside");
  if (aside) *aside = to;
  std::string dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the move has already happened, so a failed sync is not reported.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

int RemoveLeftoverTemporaries(const std::string& folder) {
  namespace fs = std::filesystem;
  // mkstemp's six characters end both names.
  auto temporary = [](const std::string& name) {
    auto endsWithMark = [&](const std::string& mark) {
      size_t at = name.rfind(mark);
      // For ".a.tmp-Ab12Cd" the mark is at 2 and 2 + 5 + 6 equals the length, 13, so it matches.
      return at != std::string::npos && at > 0 && name.size() == at + mark.size() + 6;
    };
    return (name[0] == '.' && endsWithMark(".tmp-")) || endsWithMark(".part-");
  };
  int removed = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code fec;
    if (!e.is_regular_file(fec) || !temporary(e.path().filename().string())) continue;
    if (fs::remove(e.path(), fec)) ++removed;
  }
  return removed;
}

}  // namespace tr
