// File hashing for the cross-promotion downloads.
#pragma once
#include <string>

namespace tr {

class Utils {
 public:
  // The MD5 of the file's bytes as lower-case hex; empty when the file cannot be read.
  static std::string CalculateMD5Hash(const std::string& filePath);
  // The file exists and its hash equals `md5` exactly (so an empty or upper-case md5 never matches).
  static bool FileExists(const std::string& path, const std::string& md5);
};

}  // namespace tr
