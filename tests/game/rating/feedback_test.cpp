// The feedback upload against a loopback service: the form's fields in order, "email" left out
// when empty, "common_code" that openssl decrypts back to the parameter block, the answer
// handling; the block's order and the encryption's fall-back; stars and score.
#include "engine/core/data_error.h"
#include "engine/core/paths.h"
#include "engine/net/crypto.h"
#include "engine/storage/prefs.h"
#include "game/rating/encrypt_util.h"
#include "game/rating/feedback_param_util.h"
#include "game/rating/feedback_upload.h"
#include "game/rating/star_score.h"
#include "game/sdk/register.h"
#include "platform/host.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

namespace tr {
namespace {

using test::HttpServer;

// Form body back into its fields, in order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  // An empty body gives no fields at all. After a trailing '&', pos equals body.size(), which the
  // condition still lets in, so the empty last part is kept as a field rather than lost. For
  // "a=1&b=" the first '&' is at 3, the next part starts at 4, and the missing second '&' ends the
  // loop.
  while (pos <= body.size() && !body.empty()) {
    size_t amp = body.find('&', pos);
    std::string pair = body.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    // Splitting at the first '=' keeps later ones in the value. Unescaping comes after both
    // splits, so an escaped '&' or '=' inside a value cannot be taken for a separator.
    size_t eq = pair.find('=');
    out.emplace_back(*net::UrlUnescape(pair.substr(0, eq)), *net::UrlUnescape(pair.substr(eq + 1)));
    if (amp == std::string::npos) break;
    pos = amp + 1;
  }
  return out;
}

// An independent DES: the openssl command (legacy provider) decrypting Base64 text.
std::optional<std::string> OpensslDecrypt(const std::string& base64, const std::string& key, const std::string& dir) {
  std::string in = dir + "/cipher.b64", out = dir + "/plain.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before openssl opens it.
  std::ofstream(in) << base64 << "\n";
  std::string hexKey;
  // The loop variable is unsigned so that a byte above 0x7f is not sign-extended before it is
  // printed. Two digits and the terminating zero fill b exactly; "k3y!" becomes "6b337921".
  for (unsigned char c : key) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hexKey += b;
  }
  // With -K the hex digits are the key itself, with no password derivation, and ECB needs no
  // initial vector. DES lives in the legacy provider; naming a provider stops the default one from
  // loading by itself, so both are listed. -a undoes the Base64 before decrypting.
  std::string cmd = "openssl enc -d -des-ecb -provider legacy -provider default -a -K " + hexKey + " -in " + in +
                    " -out " + out + " 2>/dev/null";
  // A wrong key normally breaks the padding and makes openssl exit with an error. That, like a
  // missing openssl, comes back as nullopt and not as an empty text.
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  std::ifstream f(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Each test gets its own temporary directory and loopback server, with the upload's settings
// pointed at that server. Requests therefore count from zero in each test, and requests().at(0) is
// the test's own first send.
class Feedback : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::SetPersistentData(dir.path());
    Prefs::Use(nullptr);
    platform::HostOptions o;
    o.headless = true;
    // This id has to turn up again in the decrypted block, which shows that the block is filled
    // from the host's options.
    o.clientId = "cid-42";
    platform::Host::Start(o);
    // Both endpoint settings get the same address, so the tests do not depend on which of the two
    // the upload picks.
    Prefs::SetString(FeedbackUpload::kEndpointSetting, server.Url("/"));
    Prefs::SetString(FeedbackUpload::kTestEndpointSetting, server.Url("/"));
    // This is the same text that DesKey() falls back to when nothing is stored. The test of the
    // settings therefore stores a different key first, to tell the two apart.
    Prefs::SetString(FeedbackUpload::kKeySetting, "m%t!e*q~");
    server.Serve("/help_upload/v1", HttpServer::Response::Ok(R"({"log_id":"77","error_code":"0","error_msg":""})"));
  }
  // The host and the SDK statics outlive the fixture object, so they are put back here before the
  // next test starts them again.
  void TearDown() override {
    platform::Host::Stop();
    ResetSdkStatics();
  }
  // Sends with product id 9, which is why the tests compare against Collect(9), and calls Poll()
  // until the callback has filled got. The callback holds got by reference, so the wait has to
  // happen inside this function.
  FeedbackOutcome SendAndWait(FeedbackUpload& up, const std::string& email, const std::string& text, int score) {
    std::optional<FeedbackOutcome> got;
    up.Send(email, text, score, 9, [&](const FeedbackOutcome& o) { got = o; });
    // The number of rounds is bounded so that an upload that never answers fails the test instead
    // of hanging it. The default outcome returned then has well-defined fields for the caller's
    // further checks.
    for (int i = 0; i < 100000 && !got; ++i) {
      up.Poll();
      std::this_thread::yield();
    }
    EXPECT_TRUE(got);
    return got.value_or(FeedbackOutcome{});
  }
  test::TempDir dir;
  HttpServer server;
};

TEST_F(Feedback, FormArrivesInOrderAndItsCodeDecryptsToTheParameterBlock) {
  FeedbackUpload up;
  FeedbackOutcome o = SendAndWait(up, "me@example.com", "more tracks", 4);
  EXPECT_TRUE(o.delivered);
  EXPECT_TRUE(o.result.accepted());
  EXPECT_EQ(o.result.log_id, "77");
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  auto fields = Fields(reqs[0].body);
  std::vector<std::string> names;
  for (auto& [k, v] : fields) names.push_back(k);
  // The address typed by the player travels twice, as "email" and as "contact_way". ElementsAre
  // also pins the order and rules out extra fields.
  EXPECT_THAT(names, ::testing::ElementsAre("feedback_id", "email", "contact_way", "content", "common_code", "request_time"));
  EXPECT_EQ(fields[0].second, "0");
  EXPECT_EQ(fields[1].second, "me@example.com");
  EXPECT_EQ(fields[2].second, "me@example.com");
  // The score has no field of its own: it is added to the content on a second line, so four stars
  // end the text in ":4".
  EXPECT_EQ(fields[3].second, "more tracks\n用户评价星级:4");
  // The field holds the URL-escaped Base64 text; the form escaped it once more on the way.
  auto base64 = net::UrlUnescape(fields[4].second);
  ASSERT_TRUE(base64);
  auto plain = OpensslDecrypt(*base64, "m%t!e*q~", dir.path());
  ASSERT_TRUE(plain) << "openssl could not decrypt " << *base64;
  EXPECT_EQ(*plain, FeedbackParamUtil::Build(FeedbackParamUtil::Collect(9)));
  // The comparison above builds its expected side with the same code, so the known parts are also
  // spelled out here. The values between "model=" and the package name depend on what Collect()
  // finds and are left open.
  EXPECT_THAT(*plain, ::testing::StartsWith("clientId=cid-42&pid=9&versionCode=21&versionName=1.0&model="));
  EXPECT_THAT(*plain, ::testing::EndsWith("&packageName=com.tumblerally.game"));
  // RequestTime() is read again after the answer has come, so the two values may differ a little;
  // a difference of up to 5 is accepted.
  EXPECT_NEAR(double(std::stoll(fields[5].second)), double(FeedbackUpload::RequestTime()), 5.0);
}

TEST_F(Feedback, EmptyEmailLeavesOutEmailButKeepsContactWay) {
  FeedbackUpload up;
  SendAndWait(up, "", "", StarScore{}.Score());
  auto fields = Fields(server.requests().at(0).body);
  // Without "email" the six fields become five and the rest move up by one: contact_way is at 1,
  // content at 2 and common_code at 3. An untouched StarScore gives 0, and the star line follows
  // even an empty text.
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"contact_way", ""}));
  EXPECT_EQ(fields[2].second, "\n用户评价星级:0");
}

TEST_F(Feedback, SettingsChooseTheKeyAndTheEndpoint) {
  Prefs::SetString(FeedbackUpload::kKeySetting, "k3y!k3y?");
  FeedbackUpload up;
  SendAndWait(up, "", "x", 1);
  auto fields = Fields(server.requests().at(0).body);
  auto base64 = net::UrlUnescape(fields[3].second);
  // OpensslDecrypt returns an optional, and an empty one never equals a string, so a failed
  // decryption fails this check too.
  EXPECT_EQ(OpensslDecrypt(*base64, "k3y!k3y?", dir.path()), FeedbackParamUtil::Build(FeedbackParamUtil::Collect(9)));
  // No key stored: the service's agreed key encrypts the block.
  Prefs::DeleteKey(FeedbackUpload::kKeySetting);
  EXPECT_EQ(FeedbackUpload::DesKey(), "m%t!e*q~");
  // The same upload object is used again after the setting was deleted, so the key has to be read
  // at each send and not once at construction.
  SendAndWait(up, "", "x", 1);
  fields = Fields(server.requests().at(1).body);
  base64 = net::UrlUnescape(fields[3].second);
  EXPECT_EQ(OpensslDecrypt(*base64, "m%t!e*q~", dir.path()), FeedbackParamUtil::Build(FeedbackParamUtil::Collect(9)));

  for (auto [setting, expected] : std::vector<std::pair<std::string, std::string>>{
           {"https://fb.example.com", "https://fb.example.com/help_upload/v1"},
           {"https://fb.example.com/", "https://fb.example.com/help_upload/v1"},
           {"http://fb.example.com/", ""},  // would send the form in the clear
           {"ftp://fb.example.com/", ""},
           {"file:///tmp/", ""},
           {"", ""},
           // Plain http only when the host itself is this machine.
           {"http://127.0.0.1.example.test/", ""},
           {"http://localhost@example.test/", ""},
           {"http://localhost.example.test/", ""},
           {"http://127.0.0.1@example.test:8080/", ""},
           {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/help_upload/v1"},
           {"HTTP://LocalHost/", "HTTP://LocalHost/help_upload/v1"},
           {"http://[::1]:8080/x/", "http://[::1]:8080/x/help_upload/v1"}}) {
    Prefs::SetString(FeedbackUpload::kEndpointSetting, setting);
    Prefs::SetString(FeedbackUpload::kTestEndpointSetting, setting);
    EXPECT_EQ(FeedbackUpload::Endpoint(), expected) << setting;
  }
  // Nothing set: no made-up address, nothing sent.
  Prefs::DeleteKey(FeedbackUpload::kEndpointSetting);
  // The loop leaves its last address in both settings, so both must go. Unlike the key, the
  // endpoint has no built-in value to fall back on.
  Prefs::DeleteKey(FeedbackUpload::kTestEndpointSetting);
  EXPECT_EQ(FeedbackUpload::Endpoint(), "");
}

TEST_F(Feedback, KeptFeedbackIsTakenOnceAndDamagedTextIsDropped) {
  EXPECT_EQ(FeedbackUpload::TakeKept(), std::nullopt);
  // The quotes and the line break would damage the stored text if they were not escaped on the way
  // in and restored on the way out.
  FeedbackUpload::KeepForLater({"me@example.com", "More \"tracks\"\nplease", 4, 9});
  auto kept = FeedbackUpload::TakeKept();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->email, "me@example.com");
  EXPECT_EQ(kept->suggestion, "More \"tracks\"\nplease");
  EXPECT_EQ(kept->score, 4);
  EXPECT_EQ(kept->productID, 9);
  EXPECT_EQ(FeedbackUpload::TakeKept(), std::nullopt);
  // An empty text, a cut-off object, an array and a field of the wrong type. TakeKept() removes
  // the entry even when it cannot read it, so a damaged one does not come back at the next start.
  for (const char* bad : {"", "{", "[]", R"({"email": 3})"}) {
    Prefs::SetString(FeedbackUpload::kKeptSetting, bad);
    EXPECT_EQ(FeedbackUpload::TakeKept(), std::nullopt) << bad;
    EXPECT_FALSE(Prefs::HasKey(FeedbackUpload::kKeptSetting)) << bad;
  }
}

// The form goes only where it was addressed: a redirect on the same host is followed (still a
// POST), one to another host is refused before anything reaches it.
TEST_F(Feedback, RedirectsStayOnTheEndpointsHost) {
  // The same server and port under the name localhost. A redirect that was followed would thus
  // reach this server and show up in the hits for /elsewhere, which gives the final zero its
  // meaning.
  const std::string otherHost = "http://localhost:" + std::to_string(server.port());
  server.Serve("/moved", HttpServer::Response::Ok(R"({"log_id":"8","error_code":"0"})"));
  // Status 307 tells the client to repeat the same method and body, so both are checked at the new
  // place.
  server.Serve("/help_upload/v1", HttpServer::Redirect(server.Url("/moved"), 307));
  FeedbackUpload up;
  FeedbackOutcome o = SendAndWait(up, "", "same host", 2);
  EXPECT_TRUE(o.delivered) << o.error;
  ASSERT_EQ(server.Hits("/moved"), 1);
  EXPECT_EQ(server.requests().back().method, "POST");
  EXPECT_NE(server.requests().back().body.find("same+host"), std::string::npos) << server.requests().back().body;

  // The refusal must not depend on the status: 301, 302 and 303 often turn a POST into a GET,
  // while 307 and 308 keep it.
  for (int status : {301, 302, 303, 307, 308}) {
    server.Serve("/help_upload/v1", HttpServer::Redirect(otherHost + "/elsewhere", status));
    o = SendAndWait(up, "", "x", 2);
    EXPECT_FALSE(o.delivered) << status;
    EXPECT_NE(o.error.find("another host"), std::string::npos) << o.error;
  }
  EXPECT_EQ(server.Hits("/elsewhere"), 0);
}

// Delivered means a readable answer with a code came back; accepted means that the code was zero.
// A refusal with code 1003 is therefore delivered but not accepted.
struct AnswerCase {
  std::string name;
  HttpServer::Response response;
  bool delivered, accepted;
};

TEST_F(Feedback, AnswersRefusalsAndFailuresAllEndTheUpload) {
  for (const AnswerCase& c : std::vector<AnswerCase>{
           {"accepted", HttpServer::Response::Ok(R"({"log_id":"1","error_code":"0","error_msg":"ok"})"), true, true},
           {"numeric code", HttpServer::Response::Ok(R"({"log_id":"1","error_code":0})"), true, true},
           {"refused", HttpServer::Response::Ok(R"({"log_id":"1","error_code":"1003","error_msg":"bad"})"), true, false},
           {"not json", HttpServer::Response::Ok("<html>"), false, false},
           {"no code", HttpServer::Response::Ok(R"({"log_id":"1"})"), false, false},
           {"code of the wrong type", HttpServer::Response::Ok(R"({"error_code":[0]})"), false, false},
           {"error status", HttpServer::Response::Answer(500, "down"), false, false},
       }) {
    SCOPED_TRACE(c.name);
    server.Serve("/help_upload/v1", c.response);
    FeedbackUpload up;
    FeedbackOutcome o = SendAndWait(up, "", "x", 3);
    EXPECT_EQ(o.delivered, c.delivered);
    // The result is looked at only after a delivery, since a failed upload has no answer to fill
    // it. The error text is empty just for accepted answers, so a refusal carries one as well.
    EXPECT_EQ(o.delivered && o.result.accepted(), c.accepted);
    EXPECT_EQ(o.error.empty(), c.accepted);
    EXPECT_FALSE(up.busy());
  }
  // Called directly, the parser throws and names the place of the bad value. FAIL() is reached
  // only if nothing was thrown.
  try {
    FeedbackUpload::ParseAnswer(R"({"error_code": {"x": 1}})");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.path, "/error_code");
  }
}

TEST(FeedbackParams, BlockOrderAndLocale) {
  // The block is joined without escaping, so the spaces in "pixel 7" stay. An empty client id
  // keeps its name, and the locale is written twice, as ccode and as locale.
  FeedbackParams p{"", 3, "21", "1.0", "pixel 7", "google", "Linux 6.1", "en_us", "com.x"};
  EXPECT_EQ(FeedbackParamUtil::Build(p),
            "clientId=&pid=3&versionCode=21&versionName=1.0&model=pixel 7&manufacturer=google&os=Linux 6.1"
            "&ccode=en_us&locale=en_us&packageName=com.x");
  // The encoding or modifier after '.' or '@' is cut off and the rest is put in lower case. "C"
  // and "POSIX" name no country and give an empty text, with or without an encoding.
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"en_US.UTF-8", "en_us"}, {"de_DE@euro", "de_de"}, {"C", ""}, {"POSIX", ""}, {"", ""}, {"C.UTF-8", ""}})
    EXPECT_EQ(FeedbackParamUtil::LocaleText(in), out) << in;
}

TEST(FeedbackParams, EncryptionRoundTripAndPlainFallBack) {
  FeedbackParams p{"c", 1, "21", "1.0", "m", "x", "os", "", "pkg"};
  std::string block = FeedbackParamUtil::Build(p);
  std::string enc = FeedbackParamUtil::Encrypted(p, "m%t!e*q~");
  EXPECT_NE(enc, block);
  EXPECT_EQ(EncryptUtil::DesDecrypt(enc, "m%t!e*q~"), block);
  EXPECT_EQ(enc.find_first_of("+/="), std::string::npos);  // escaped for URLs
  // DES needs a key of eight bytes. With five, nothing can be encrypted and the block is passed on
  // as plain text.
  EXPECT_EQ(FeedbackParamUtil::Encrypted(p, "short"), block);
  // The first text is not a valid URL escape and the second has characters outside the Base64
  // alphabet. Both give nullopt and no partial text.
  EXPECT_EQ(EncryptUtil::DesDecrypt("%zz", "m%t!e*q~"), std::nullopt);
  EXPECT_EQ(EncryptUtil::DesDecrypt("not base64!", "m%t!e*q~"), std::nullopt);
}

TEST(Stars, TappingFourThenOneLeavesTwoLit) {
  StarScore s;
  EXPECT_EQ(s.Score(), 0);
  // Clicks count from zero and light the stars up to and including the tapped one, so index 4
  // scores 5 and index 1 scores 2. A lower tap takes stars away again.
  s.Click(4);
  EXPECT_EQ(s.Score(), 5);
  s.Click(1);
  std::vector<bool> lit;
  for (int i = 0; i < 5; ++i) lit.push_back(s.IsYellow(i));
  EXPECT_THAT(lit, ::testing::ElementsAre(true, true, false, false, false));
  EXPECT_EQ(s.Score(), 2);
  // Positions outside 0 to 4 change nothing, so the score of 2 stands.
  s.Click(5);
  s.Click(-1);
  EXPECT_EQ(s.Score(), 2);
}

}  // namespace
}  // namespace tr
