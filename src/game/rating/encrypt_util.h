// The feedback parameter block's encryption: DES (ECB, PKCS#7) under an 8-character key, the
// cipher text in Base64, escaped for URLs.
#pragma once
#include <optional>
#include <string>

namespace tr {

class EncryptUtil {
 public:
  // None when the key is not 8 bytes (or is a weak DES key).
  static std::optional<std::string> DesEncrypt(const std::string& text, const std::string& key);
  // None for text that is not what DesEncrypt makes under this key.
  static std::optional<std::string> DesDecrypt(const std::string& text, const std::string& key);
  static std::string UrlEncode(const std::string& text);
};

}  // namespace tr
