/*
 * Checks files by content through their MD5; an unreadable file gives an empty hash, which
 * FileExists treats as no match.
 */
#include "game/promo/utils.h"

#include "engine/net/crypto.h"

namespace tr {

std::string Utils::CalculateMD5Hash(const std::string& filePath) {
  return net::Md5HexOfFile(filePath).value_or("");
}

bool Utils::FileExists(const std::string& path, const std::string& md5) {
  if (md5.empty()) return false;
  std::string h = CalculateMD5Hash(path);
  return !h.empty() && h == md5;
}

}  // namespace tr
