/*
 * Gathers what identifies the app and the machine and turns it into the parameter text that goes
 * with feedback. Collect fills a FeedbackParams, Pairs fixes the names and their order, Build
 * joins them, and Encrypted passes the result to EncryptUtil. The steps keep no state between
 * calls.
 */
#include "game/rating/feedback_param_util.h"

#include "engine/core/log.h"
#include "game/shared/current_bundle_version.h"
#include "game/rating/encrypt_util.h"
#include "game/sdk/kestrove_sdk.h"
#include "platform/host.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace tr {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A file that is missing, unreadable or blank on its first line gives the fallback, so Collect
// need not check whether the machine offers these entries.
std::string FirstLine(const char* path, const std::string& fallback) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return fallback;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line.empty() ? fallback : line;
}

}  // namespace

std::string FeedbackParamUtil::LocaleText(const std::string& posixLocale) {
  // Cuts off the encoding or modifier, so "de_DE@euro" ends as "de_de"; without either mark
  // find_first_of gives npos and the whole name stays.
  std::string name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "";
  return Lower(name);
}

FeedbackParams FeedbackParamUtil::Collect(int productID) {
  FeedbackParams p;
  p.clientId = KestroveSDK::GetCID();
  p.pid = productID;
  p.versionCode = CurrentBundleVersion::version;
  const auto& host = platform::Host::options();
  p.versionName = host.versionName;
  p.packageName = host.packageName;
  // The desktop's stand-ins for the phone's model and maker.
  p.model = Lower(FirstLine("/sys/devices/virtual/dmi/id/product_name", "desktop"));
  p.manufacturer = Lower(FirstLine("/sys/devices/virtual/dmi/id/sys_vendor", "unknown"));
  utsname u{};
  // If uname fails, os stays empty but its pair is still listed.
  if (uname(&u) == 0) p.os = std::string(u.sysname) + " " + u.release;
  const char* lang = std::getenv("LC_ALL");
  // An LC_ALL that is set but empty counts as unset, and LANG is asked next.
  if (!lang || !*lang) lang = std::getenv("LANG");
  p.locale = LocaleText(lang ? lang : "");
  return p;
}

std::vector<std::pair<std::string, std::string>> FeedbackParamUtil::Pairs(const FeedbackParams& p) {
  return {{"clientId", p.clientId},      {"pid", std::to_string(p.pid)}, {"versionCode", p.versionCode},
          {"versionName", p.versionName}, {"model", p.model},            {"manufacturer", p.manufacturer},
          {"os", p.os},                   {"ccode", p.locale},           {"locale", p.locale},
          {"packageName", p.packageName}};
}

std::string FeedbackParamUtil::Build(const FeedbackParams& p) {
  std::string out;
  for (auto& [k, v] : Pairs(p)) out += "&" + k + "=" + v;
  // Each pair adds its own leading "&", so the first character is dropped.
  return out.empty() ? out : out.substr(1);
}

std::string FeedbackParamUtil::Encrypted(const FeedbackParams& p, const std::string& key) {
  std::string block = Build(p);
  if (auto enc = EncryptUtil::DesEncrypt(block, key)) return *enc;
  // The key itself is never written to the log.
  log::Error("feedback: the parameter key setting is not a usable 8-character key; parameters go unencrypted");
  return block;
}

}  // namespace tr
