/*
 * Wraps nettle's MD5, Base64 and DES for strings and adds form-style URL escaping. Md5Stream
 * carries a hash context across Update calls until FinishHex, and both Md5Hex and Md5HexOfFile run
 * on it; the other functions keep no state between calls. Input that cannot be processed, such as
 * malformed text, a refused key or an unreadable file, comes back as nullopt, so callers must test
 * the result before using it.
 */
#include "engine/net/crypto.h"

#include <nettle/base64.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace tr::net {

namespace {

// The high half of a byte comes first, in lower case: 0xAF becomes af.
std::string Hex(const uint8_t* d, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[d[i] >> 4];
    out[2 * i + 1] = digits[d[i] & 15];
  }
  return out;
}

// Takes both cases and answers -1 for anything else, which IsMd5Hex and UrlUnescape use as their
// validity test.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

md5_ctx* Ctx(unsigned char* raw) { return reinterpret_cast<md5_ctx*>(raw); }

bool MakeKey(des_ctx& ctx, std::string_view key) {
  if (key.size() != DES_KEY_SIZE) return false;
  // nettle answers 0 for the weak keys; refusing them keeps a bad setting from looking secure.
  return des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data())) == 1;
}

}  // namespace

Md5Stream::Md5Stream() {
  // ctx_ is raw storage that Ctx reinterprets as nettle's context; a context that outgrew it would
  // stop the build here.
  static_assert(sizeof(md5_ctx) <= sizeof(ctx_));
  md5_init(Ctx(ctx_));
}

void Md5Stream::Update(const void* data, size_t size) {
  md5_update(Ctx(ctx_), size, static_cast<const uint8_t*>(data));
}

std::string Md5Stream::FinishHex() {
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(Ctx(ctx_), MD5_DIGEST_SIZE, digest);  // also re-initialises
  return Hex(digest, MD5_DIGEST_SIZE);
}

std::string Md5Hex(std::string_view bytes) {
  Md5Stream s;
  s.Update(bytes.data(), bytes.size());
  return s.FinishHex();
}

std::optional<std::string> Md5HexOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Md5Stream s;
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes still count, so
    // gcount decides and not the stream state.
    if (in.gcount() > 0) s.Update(buf.data(), size_t(in.gcount()));
  }
  // Reaching the end also ends the loop; only bad() tells a real read error from that. An empty
  // file gives the MD5 of no bytes.
  if (in.bad()) return std::nullopt;
  return s.FinishHex();
}

// Upper case passes too, while FinishHex writes lower case, so a plain string comparison of the
// two can still differ.
bool IsMd5Hex(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (HexValue(c) < 0) return false;
  return true;
}

std::string Base64Encode(std::string_view bytes) {
  // Every started group of 3 bytes takes 4 characters, padding included: 5 bytes need 8.
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // nettle's decoder skips blanks and tolerates missing padding; the strict form is wanted here.
  if (text.size() % 4 != 0) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    // An equals sign may stand only in the last two places, and in the last but one only if
    // another follows: QQ== passes, QQ=A does not.
    bool pad = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
    if (!alpha && !pad) return std::nullopt;
  }
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  // This size is an upper bound. The decoder sets n to the bytes it wrote, and the resize below
  // trims to that: QQ== ends as 1 byte.
  std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
  size_t n = out.size();
  if (!base64_decode_update(&ctx, &n, reinterpret_cast<uint8_t*>(out.data()), text.size(), text.data()) ||
      !base64_decode_final(&ctx))
    return std::nullopt;
  out.resize(n);
  return out;
}

std::optional<std::string> DesEcbEncrypt(std::string_view plain, std::string_view key) {
  des_ctx ctx;
  if (!MakeKey(ctx, key)) return std::nullopt;
  // The padding is 1 to 8 bytes, each holding the padding length: 5 bytes get three bytes of value
  // 3, and 8 bytes get eight of value 8. As some is always added, DesEcbDecrypt can rely on the
  // last byte.
  size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;  // a whole block when already aligned
  std::string buf(plain);
  buf.append(pad, char(pad));
  std::string out(buf.size(), '\0');
  // ECB: every block on its own, which is what nettle's des_encrypt does over a whole buffer.
  des_encrypt(&ctx, buf.size(), reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(buf.data()));
  return out;
}

std::optional<std::string> DesEcbDecrypt(std::string_view cipher, std::string_view key) {
  des_ctx ctx;
  // Refusing empty input here is what makes out.back() below valid.
  if (!MakeKey(ctx, key) || cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) return std::nullopt;
  std::string out(cipher.size(), '\0');
  des_decrypt(&ctx, cipher.size(), reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(cipher.data()));
  // Without the unsigned cast a byte from 0x80 up could turn negative and then into a huge size.
  size_t pad = static_cast<unsigned char>(out.back());
  if (pad == 0 || pad > DES_BLOCK_SIZE) return std::nullopt;
  // pad is at most 8 and the output at least 8 bytes long, so the subtraction cannot go below
  // zero.
  for (size_t i = out.size() - pad; i < out.size(); ++i)
    if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
  out.resize(out.size() - pad);
  return out;
}

std::string UrlEscape(std::string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // The unsigned value keeps c >> 4 within 0 to 15 for bytes above 127: 0xE9 becomes %E9.
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out += char(c);
    } else if (c == ' ') {
      // A space becomes a plus, so a real plus has to take the percent form, %2B, to survive
      // UrlUnescape.
      out += '+';
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::optional<std::string> UrlUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A missing digit counts as -1, so a percent sign too near the end fails without reading
      // past the text. For %2B, hi is 2 and lo is 11, giving 43, the plus sign.
      int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tr::net
