// Analytics events and consent: the first start in and outside Europe, the stored answer, typed
// parameters, the gated channels, the text channels' number format, the legal pages.
#include "sdk_world.h"

namespace tr::test {
namespace {

using nlohmann::json;

// Calls the logging facade and reads back the analytics file, where each line is one native call
// with its arguments. Consent is a stored number, "AgreenGDPR", which the panel's two answers set
// and the later questions read. The main channel, LogWithXAL, goes out whatever the gate says; the
// gated ones fall silent when `isAcitve` is false. Parameters arrive as a list of keys and a
// vector of values matched by position.
class GameLogManagerTest : public SdkWorld {};

class OutsideEurope : public SdkWorld {};
// The region must be stored before the host starts. SetUp chooses the preference store before it
// calls this hook, so the value lands in the store the test uses.
class InEurope : public SdkWorld {
  void BeforeHost() override { Prefs::SetInt(platform::kHostIsEuropeKey, 1); }
};

// NeedToShowGDPR is more than a question: outside Europe its first call stores 1 and sends both
// consent events. Later calls find the stored answer and send nothing, hence the unchanged count
// at the end.
TEST_F(OutsideEurope, FirstStartRecordsAgreementWithoutThePanel) {
  EXPECT_FALSE(GameLogManager::NeedToShowGDPR());
  EXPECT_EQ(Prefs::GetInt("AgreenGDPR"), 1);
  EXPECT_TRUE(GameLogManager::IsPersonalizedAdAgree());
  EXPECT_EQ(Analytics("logGdprAgree").size(), 1u);
  auto agree = Analytics("setPersonalizedAdAgree");
  ASSERT_EQ(agree.size(), 1u);
  EXPECT_EQ(agree[0]["agree"], true);
  EXPECT_FALSE(GameLogManager::NeedToShowGDPR());  // settled: nothing sent again
  EXPECT_EQ(Analytics("logGdprAgree").size(), 1u);
}

// Asking alone changes nothing in Europe: three calls leave the analytics empty. Leaving the panel
// stores -1 and reports the refusal, but a refusal doesn't settle the matter; the panel stays due
// until agreement.
TEST_F(InEurope, PanelIsNeededOnEveryPreparationUntilThePlayerAgrees) {
  for (int race = 0; race < 3; ++race) EXPECT_TRUE(GameLogManager::NeedToShowGDPR());
  EXPECT_TRUE(Analytics().empty());
  GameLogManager::OnExitGDPR();
  EXPECT_EQ(Prefs::GetInt("AgreenGDPR"), -1);
  EXPECT_EQ(Analytics("logGdprDisagree").size(), 1u);
  EXPECT_TRUE(GameLogManager::NeedToShowGDPR());
  GameLogManager::OnAgreeGDPR();
  EXPECT_FALSE(GameLogManager::NeedToShowGDPR());
  EXPECT_TRUE(GameLogManager::IsPersonalizedAdAgree());
}

struct StoredAnswer {
  // Empty means the key was never written, as on a first start.
  std::optional<int> stored;
  bool agreed;
};

class StoredConsent : public SdkWorld, public ::testing::WithParamInterface<StoredAnswer> {};

// Any positive number counts, so 2 agrees as well as 1, while 0, -1 and a missing key don't.
TEST_P(StoredConsent, AgreedOnlyAboveZero) {
  if (GetParam().stored) Prefs::SetInt("AgreenGDPR", *GetParam().stored);
  EXPECT_EQ(GameLogManager::isAgreeGDPR(), GetParam().agreed);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredConsent,
                         ::testing::Values(StoredAnswer{std::nullopt, false}, StoredAnswer{-1, false},
                                           StoredAnswer{0, false}, StoredAnswer{1, true}, StoredAnswer{2, true}));

// The vector's element type decides the JSON type: ints stay numbers and the string "3" stays
// text. A call without parameters has no bundle field at all, not an empty one.
TEST_F(GameLogManagerTest, MainChannelSendsTypedParameters) {
  GameLogManager::LogWithXAL("StartGame", {"position_x_l", "position_y_l"}, std::vector<int>{3, 14});
  GameLogManager::LogWithXAL("GameOverPos", {"id_s", "position_s"}, std::vector<std::string>{"3", "(1.5, 0.3, 412.0)"});
  GameLogManager::LogWithXAL("Ratio", {"r"}, std::vector<float>{0.5f});
  GameLogManager::LogWithXAL("GetBox");
  auto lines = Analytics("logClick");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], json::parse(R"({"method":"logClick","name":"StartGame","bundle":{"position_x_l":3,"position_y_l":14}})"));
  // The raw string needs its own delimiter j, because the position text contains a closing bracket
  // followed by a quote, which would end a plain one.
  EXPECT_EQ(lines[1]["bundle"], json::parse(R"j({"id_s":"3","position_s":"(1.5, 0.3, 412.0)"})j"));
  EXPECT_EQ(lines[2]["bundle"]["r"], 0.5);
  EXPECT_EQ(lines[3], json::parse(R"({"method":"logClick","name":"GetBox"})"));
}

// Pairing stops at the shorter list: 5 goes to the first key, and the second is dropped instead of
// being sent as zero or null.
TEST_F(GameLogManagerTest, KeysWithoutAValueAreLeftOut) {
  GameLogManager::LogWithXAL("SelectCar", {"position_x_l", "position_y_l"}, std::vector<int>{5});
  auto lines = Analytics("logClick");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["bundle"], json::parse(R"({"position_x_l":5})"));
}

TEST_F(GameLogManagerTest, InactiveGateStopsEveryChannelButTheMainOne) {
  GameLogManager::isAcitve = false;
  GameLogManager::LogMainPageShow();
  GameLogManager::LogQuestBegin(2);
  GameLogManager::LogCoreShow("SkinShow");
  GameLogManager::LogWithFlurry("f");
  GameLogManager::LogWithXAL("MainShow");
  auto lines = Analytics();
  // Five calls, one line: the gated calls are discarded, not kept for later.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "MainShow");
}

// Lines are written in call order, so the index into the list is the position of the call above.
// The quest overloads differ in shape: one takes a level alone, the other an index with type, id
// and name.
TEST_F(GameLogManagerTest, OtherChannelsCallTheirNativeMethods) {
  GameLogManager::LogMainPageShow();
  GameLogManager::LogQuestBegin(4);
  GameLogManager::LogQuestCompleted(4);
  GameLogManager::LogQuestFail(4);
  GameLogManager::LogQuestBegin(1, "m1", "first");
  GameLogManager::LogQuestFail(2, QuestType::SUB, "m2", "second", 3, 4);
  GameLogManager::LogCoreOperation("buy", CoreOpeStatus::FAILED);
  std::vector<std::string> methods;
  for (auto& l : Analytics()) methods.push_back(l["method"]);
  EXPECT_EQ(methods, (std::vector<std::string>{"logMainPageShow", "logQuestBegin", "logQuestCompleted",
                                               "logQuestFailed", "logQuestBegin", "logQuestFailed",
                                               "logCoreOperation"}));
  auto l = Analytics();
  EXPECT_EQ(l[1]["level"], 4);
  // The short call filled in type main, progress 0 and times 1 by default.
  EXPECT_EQ(l[4], json::parse(R"({"method":"logQuestBegin","index":1,"type":"main","id":"m1","name":"first","progress":0,"times":1})"));
  EXPECT_EQ(l[5]["type"], "sub");
  EXPECT_EQ(l[6]["status"], "f");
}

// These channels carry text only. Floats keep up to seven significant digits without trailing
// zeros: 1234567.8 becomes 1234568, 2.0 becomes 2, and 1e-5 keeps its exponent with two digits.
// The integers cover a sign, zero and the largest 32-bit value.
TEST_F(GameLogManagerTest, TextChannelsWriteNumbersAsText) {
  GameLogManager::LogWithFlurry("f", {"i", "a", "b", "c"}, std::vector<int>{-12, 0, 7, 2147483647});
  GameLogManager::LogWithBranch("b", {"x", "y", "z", "w"}, std::vector<float>{0.1f, 1234567.8f, 1e-5f, 2.0f});
  auto flurry = Analytics("logByFlurry");
  auto branch = Analytics("logByBranch");
  ASSERT_EQ(flurry.size(), 1u);
  ASSERT_EQ(branch.size(), 1u);
  EXPECT_EQ(flurry[0]["map"], json::parse(R"({"i":"-12","a":"0","b":"7","c":"2147483647"})"));
  EXPECT_EQ(branch[0]["bundle"], json::parse(R"({"x":"0.1","y":"1234568","z":"1e-05","w":"2"})"));
}

// Both links are set on the live component and both open calls are made, yet the host sees one
// address: the file link is dropped without an error.
TEST_F(GameLogManagerTest, LegalPagesOpenOnlyAsWebAddresses) {
  auto* m = GameLogManager::Instance;
  // Stops here if the scene's component is absent, before the pointer is used.
  ASSERT_NE(m, nullptr);
  m->userAgreementLink = "https://example.test/terms";
  m->privacyPolicyLink = "file:///etc/passwd";
  m->OpenUserAgreementLink();
  m->OpenPrivacyPolicyLink();
  EXPECT_EQ(platform::Host::openedLinks(), std::vector<std::string>{"https://example.test/terms"});
}

TEST_F(GameLogManagerTest, ClientIdAndRegionComeFromTheHost) {
  EXPECT_EQ(KestroveSDK::GetCID().size(), 32u);
  EXPECT_FALSE(GameLogManager::isEurope());
}

}  // namespace
}  // namespace tr::test
