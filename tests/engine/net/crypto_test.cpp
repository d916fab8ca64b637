// Codecs against vectors computed with python's hashlib/base64/urllib and the openssl command
// (des-ecb, PKCS#7): MD5, Base64, DES-ECB and URL escaping, plus the inputs each must refuse.
#include "engine/net/crypto.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tr::net {
namespace {

struct Pair {
  std::string in, out;
};

TEST(Md5, KnownVectors) {
  for (const Pair& c : std::vector<Pair>{{"", "d41d8cd98f00b204e9800998ecf8427e"},
                                         {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                                         {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"}})
    EXPECT_EQ(Md5Hex(c.in), c.out) << c.in;
}

TEST(Md5, StreamInPiecesEqualsWholeAndFileHash) {
  std::string text = "The quick brown fox jumps over the lazy dog";
  Md5Stream s;
  // Feeding one byte at a time makes the stream keep a partial block between calls; the 43 bytes
  // never fill a 64-byte block before the finish.
  for (char c : text) s.Update(&c, 1);
  EXPECT_EQ(s.FinishHex(), "9e107d9d372bb6826bd81d3542a419d6");
  // This is the digest of no input at all, so finishing leaves the stream ready for a new message.
  EXPECT_EQ(s.FinishHex(), "d41d8cd98f00b204e9800998ecf8427e");  // reset after finishing

  test::TempDir dir;
  // Long enough to span 3125 MD5 blocks, so the file hash has to carry its state from block to
  // block.
  std::string big(200000, 'x');
  // The unnamed stream is closed at the end of this statement, so the data is on disk before the
  // file is hashed.
  std::ofstream(dir.File("f"), std::ios::binary) << big;
  EXPECT_EQ(Md5HexOfFile(dir.File("f")), Md5Hex(big));
  EXPECT_EQ(Md5HexOfFile(dir.File("missing")), std::nullopt);
}

// The form is exactly 32 hex digits in either case. The bad ones have no digits, 31, 33, path
// characters, or a letter past f.
TEST(Md5, KeyForm) {
  EXPECT_TRUE(IsMd5Hex("d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_TRUE(IsMd5Hex("D41D8CD98F00B204E9800998ECF8427E"));
  for (std::string bad : {"", "d41d8cd98f00b204e9800998ecf8427", "d41d8cd98f00b204e9800998ecf8427e0",
                          "../d8cd98f00b204e9800998ecf8427e", "g41d8cd98f00b204e9800998ecf8427e"})
    EXPECT_FALSE(IsMd5Hex(bad)) << bad;
}

// Lengths of one to six bytes cover each padding form, and the last pair brings in the two symbols
// + and /.
TEST(Base64, KnownVectorsBothWays) {
  for (const Pair& c : std::vector<Pair>{{"", ""},
                                         {"f", "Zg=="},
                                         {"fo", "Zm8="},
                                         {"foo", "Zm9v"},
                                         {"foob", "Zm9vYg=="},
                                         {"fooba", "Zm9vYmE="},
                                         {"foobar", "Zm9vYmFy"},
                                         {"\xfa\xfb\xfc\xfd\xfe\xff", "+vv8/f7/"}}) {
    EXPECT_EQ(Base64Encode(c.in), c.out);
    EXPECT_EQ(Base64Decode(c.out), c.in);
  }
}

// Decoding is strict: missing padding, padding before the end, spaces and foreign characters give
// nullopt instead of a partial result.
TEST(Base64, RefusesMalformedText) {
  for (std::string bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm 9v", "=Zg="})
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
}

// openssl enc -des-ecb -K 6d2574216525713f7e -nosalt (key "m%t!e*q~"), output in Base64.
TEST(Des, EcbPkcs7MatchesOpenssl) {
  const std::string key = "m%t!e*q~";
  // PKCS#7 adds 1 to 8 bytes, even when the text already fills its blocks. Empty text therefore
  // gives 8 bytes, 8 bytes give 16, and the 18 bytes of the third text give 24.
  for (const Pair& c : std::vector<Pair>{{"", "MD7Yc0L0vIE="},
                                         {"12345678", "r+lryP5RkfMwPthzQvS8gQ=="},
                                         {"clientId=abc&pid=7", "G5Suaybmo7FpOKDURoWl+XE31LiJwml9"},
                                         {"用户", "1Njfj2JGjYE="}}) {
    auto enc = DesEcbEncrypt(c.in, key);
    // Stops here on failure, because the next lines dereference the result.
    ASSERT_TRUE(enc);
    EXPECT_EQ(Base64Encode(*enc), c.out) << c.in;
    EXPECT_EQ(DesEcbDecrypt(*enc, key), c.in);
  }
}

TEST(Des, RefusesBadKeysAndDamagedCipherText) {
  // The key must be exactly 8 bytes; it is neither padded nor cut.
  EXPECT_EQ(DesEcbEncrypt("x", "short"), std::nullopt);
  EXPECT_EQ(DesEcbEncrypt("x", "ninechars"), std::nullopt);
  EXPECT_EQ(DesEcbEncrypt("x", std::string(8, '\x01')), std::nullopt);  // a weak DES key
  auto enc = *DesEcbEncrypt("clientId=abc&pid=7", "m%t!e*q~");
  EXPECT_EQ(DesEcbDecrypt(enc.substr(0, 7), "m%t!e*q~"), std::nullopt);
  // Even empty text encrypts to one block, so empty cipher text cannot be genuine output.
  EXPECT_EQ(DesEcbDecrypt("", "m%t!e*q~"), std::nullopt);
  // The wrong key decrypts to noise whose padding does not check out.
  EXPECT_EQ(DesEcbDecrypt(enc, "otherkey"), std::nullopt);
}

TEST(UrlEscape, FormStyle) {
  // python: urllib.parse.quote_plus(s, safe='*') with "~" escaped as well.
  EXPECT_EQ(UrlEscape("a b+c/d=e&f~g*h-_.\xc3\xa9"), "a+b%2Bc%2Fd%3De%26f%7Eg*h-_.%C3%A9");
  // A bare + in a form means a space, so the one in Base64 text must become %2B to survive.
  EXPECT_EQ(UrlEscape("G5Suaybmo7FpOKDURoWl+XE31LiJwml9"), "G5Suaybmo7FpOKDURoWl%2BXE31LiJwml9");
  // The explicit length keeps the leading NUL, which would otherwise end the string.
  EXPECT_EQ(UrlEscape(std::string("\0\n", 2)), "%00%0A");
  // Lower-case hex digits are accepted when decoding, though encoding writes upper case.
  EXPECT_EQ(UrlUnescape("a+b%2Bc%2fd"), "a b+c/d");
  for (std::string bad : {"%", "%2", "%zz", "ab%4"}) EXPECT_EQ(UrlUnescape(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace tr::net
