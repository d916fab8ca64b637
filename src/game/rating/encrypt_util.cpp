/*
 * Turns text into URL-ready cipher text and back; decryption undoes the three steps in reverse
 * order and answers nullopt at the first that fails.
 */
#include "game/rating/encrypt_util.h"

#include "engine/net/crypto.h"

namespace tr {

std::optional<std::string> EncryptUtil::DesEncrypt(const std::string& text, const std::string& key) {
  auto cipher = net::DesEcbEncrypt(text, key);
  if (!cipher) return std::nullopt;
  // Escaping comes last because Base64 can contain "+", "/" and "=".
  return net::UrlEscape(net::Base64Encode(*cipher));
}

std::optional<std::string> EncryptUtil::DesDecrypt(const std::string& text, const std::string& key) {
  auto b64 = net::UrlUnescape(text);
  if (!b64) return std::nullopt;
  auto cipher = net::Base64Decode(*b64);
  if (!cipher) return std::nullopt;
  return net::DesEcbDecrypt(*cipher, key);
}

std::string EncryptUtil::UrlEncode(const std::string& text) { return net::UrlEscape(text); }

}  // namespace tr
