// The device and app parameters sent with feedback, as one "name=value&..." block in a fixed
// order, encrypted for the form.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tr {

struct FeedbackParams {
  std::string clientId;
  int pid = 0;
  std::string versionCode, versionName, model, manufacturer, os, locale, packageName;
};

class FeedbackParamUtil {
 public:
  // What this device and app report (client id from the SDK, versions and package from the host).
  static FeedbackParams Collect(int productID);
  // The pairs in sending order.
  static std::vector<std::pair<std::string, std::string>> Pairs(const FeedbackParams& p);
  // "clientId=...&pid=...&..." with no leading "&".
  static std::string Build(const FeedbackParams& p);
  // The block encrypted under `key`; the plain block when encryption fails.
  static std::string Encrypted(const FeedbackParams& p, const std::string& key);
  // Language and country from a POSIX locale name, lower case ("en_US.UTF-8" -> "en_us");
  // empty for "C", "POSIX" or nothing.
  static std::string LocaleText(const std::string& posixLocale);
};

}  // namespace tr
