// Small crypto and text codecs the feedback upload and the download checks need: MD5 as
// lower-case hex, Base64, DES in ECB mode with PKCS#7 padding, and URL escaping. Built on nettle.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tr::net {

// MD5 of `bytes` as 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);
// MD5 of a file's bytes; none when it cannot be read.
std::optional<std::string> Md5HexOfFile(const std::string& path);
// True for exactly 32 hex digits (either case): the only form a file key may take.
bool IsMd5Hex(std::string_view text);

// Incremental MD5 for data that arrives in pieces (downloads).
class Md5Stream {
 public:
  Md5Stream();
  void Update(const void* data, size_t size);
  std::string FinishHex();  // resets the stream afterwards

 private:
  alignas(8) unsigned char ctx_[128];
};

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with padding; none for text that is not valid Base64.
std::optional<std::string> Base64Decode(std::string_view text);

// DES, ECB mode, PKCS#7 padding. The key must be exactly 8 bytes and not a weak DES key;
// none otherwise. Decryption also answers none for a length or padding that is wrong.
std::optional<std::string> DesEcbEncrypt(std::string_view plain, std::string_view key);
std::optional<std::string> DesEcbDecrypt(std::string_view cipher, std::string_view key);

// Form-style URL escaping: letters, digits and "-_.*" stay, a space becomes "+", every other
// byte becomes %XX (upper-case hex).
std::string UrlEscape(std::string_view text);
// The reverse ("+" is a space); none for a broken %XX sequence.
std::optional<std::string> UrlUnescape(std::string_view text);

}  // namespace tr::net
