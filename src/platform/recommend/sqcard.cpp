/*
 * Answers the cross-promotion questions from a JSON file, which Read parses afresh for each
 * answer, so two calls in a row may see different contents. init only records whether it was given
 * an activity; setSqcardCloudInterListener needs that and a running host before it schedules a
 * report on the timer's thread. XalLogUtil is separate and passes its calls to the analytics log.
 */
#include "platform/recommend/sqcard.h"

#include "engine/core/data_error.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/host_state.h"
#include "platform/kestrove/analytics_log.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace org::quillsystem::recommend::cloudv5 {

namespace {

struct CardData {
  int enable = 0;
  int intervalTimes = 0;
  std::string label, installed, cards;
};

std::mutex g_m;
bool g_inited = false;

// A missing key gives 0, while a float such as 2.0 is refused.
int IntField(const nlohmann::json& j, const char* key, const std::string& file, const std::string& text, int lo,
             int hi) {
  if (!j.contains(key)) return 0;
  const nlohmann::json& v = j[key];
  if (!v.is_number_integer()) tr::ThrowDataError(file, text, std::string("/") + key, "expected an integer");
  // Non-negative numbers are parsed as unsigned and compared as such: 18446744073709551615 would
  // turn into -1 as int64_t and pass the range test. They are not checked against lo, which holds
  // as long as callers pass a lo of 0 or less.
  if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(hi) : (v.get<int64_t>() < lo || v.get<int64_t>() > hi))
    tr::ThrowDataError(file, text, std::string("/") + key,
                       "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
  return v.get<int>();
}

std::string TextField(const nlohmann::json& j, const char* key, const std::string& file, const std::string& text) {
  if (!j.contains(key)) return "";
  if (!j[key].is_string()) tr::ThrowDataError(file, text, std::string("/") + key, "expected text");
  return j[key].get<std::string>();
}

// Read on every question: the file is small and a designer may edit it while the game runs.
CardData Read() {
  CardData d;
  std::string file = tr::paths::PersistentData() + "/" + SqcardCloudV5::kDataFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) return d;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  try {
    nlohmann::json j = tr::ParseJson(text, file);
    if (!j.is_object()) tr::ThrowDataError(file, text, "", "expected an object");
    d.enable = IntField(j, "enable", file, text, INT32_MIN, INT32_MAX);
    d.intervalTimes = IntField(j, "intervalTimes", file, text, INT32_MIN, 1'000'000);
    d.label = TextField(j, "label", file, text);
    d.installed = TextField(j, "installed", file, text);
    if (j.contains("cards")) {
      if (!j["cards"].is_array()) tr::ThrowDataError(file, text, "/cards", "expected an array of video cards");
      // An empty array leaves cards empty, so it counts as no data even with enable at 1.
      if (!j["cards"].empty()) d.cards = j["cards"].dump();
    }
  } catch (const tr::DataError& e) {
    tr::log::Error("cross-promotion: {}; video cards are off", e.what());
    // A fresh object, since d may already hold fields read before the bad one.
    return CardData{};
  }
  return d;
}

}  // namespace

void SqcardCloudV5::init(android::app::Activity* activity) {
  std::lock_guard lock(g_m);
  g_inited = activity != nullptr;
}

void SqcardCloudV5::setSqcardCloudInterListener(std::shared_ptr<inter::SqcardCloudInter> listener) {
  auto* s = tr::platform::detail::State();
  bool inited;
  {
    std::lock_guard lock(g_m);
    inited = g_inited;
  }
  if (!s || !listener || !inited) return;
  CardData d = Read();
  bool hasData = d.enable == 1 && !d.cards.empty();
  // hasData is settled now and reported later: an edit during the delay does not change it. The
  // captured pointer keeps the listener alive until the task is gone.
  s->timer->After(tr::platform::SimulatedAds::timing().loadSeconds, [listener, hasData] { listener->getSqinfoState(hasData); });
}

int SqcardCloudV5::getPlayerIntervalTimes() { return Read().intervalTimes; }
int SqcardCloudV5::getSqcardEnable() { return Read().enable; }

std::string SqcardCloudV5::getSqcardInfo(android::app::Activity*, const std::string&, const std::string&) {
  CardData d = Read();
  return d.enable == 1 ? d.cards : "";
}

std::string SqcardCloudV5::GetSqCardLabel() { return Read().label; }

std::string SqcardCloudV5::GetInstalledPackage() {
  CardData d = Read();
  // Text in the data file wins; otherwise the host's packages are joined, "a.b" and "c.d" giving
  // "a.b,c.d".
  if (!d.installed.empty()) return d.installed;
  std::string out;
  if (auto* s = tr::platform::detail::State())
    for (auto& p : s->installedPackages) out += (out.empty() ? "" : ",") + p;
  return out;
}

void XalLogUtil::RecordClickTime(const std::string& packageName, int promoteType) {
  tr::platform::AnalyticsLog::Append("RecordClickTime", {{"packageName", packageName}, {"promoteType", promoteType}});
}

void XalLogUtil::LogEvent(const android::os::Bundle& bundle) {
  // The bundle is nested under one key, so its own entries cannot overwrite "method" in the logged
  // line.
  tr::platform::AnalyticsLog::Append("LogEvent", {{"bundle", tr::platform::AnalyticsLog::ToJson(bundle)}});
}

}  // namespace org::quillsystem::recommend::cloudv5
