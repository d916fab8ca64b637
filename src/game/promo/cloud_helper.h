// Remote configuration values of the cross-promotion features: text by key with a default,
// integers parsed from that text, booleans as "equals 1".
#pragma once
#include <functional>
#include <string>

namespace tr {

class CloudHelper {
 public:
  // Splash (images are "address&md5").
  static constexpr const char* kSplashImageSmall = "iacD45P";   // screen width below 720
  static constexpr const char* kSplashImageMedium = "CG9LCNz";  // below 1080
  static constexpr const char* kSplashImageLarge = "tPZ7Kep";   // 1080 or more
  static constexpr const char* kButtonImage = "jHli37e";
  static constexpr const char* kDownloadEnabled = "BGPbFy";
  static constexpr const char* kPromotedPackage = "MaUZDJ0";
  static constexpr const char* kSplashEnabled = "UPYiRXX";
  static constexpr const char* kStaySeconds = "AaBqUlG";
  static constexpr const char* kIntervalMinutes = "qPeOODE";
  static constexpr const char* kMaxPerDay = "xPwhGMC";
  static constexpr const char* kGameLabel = "EHEn37U";
  static constexpr const char* kSplashLink = "AHrFuup";
  static constexpr const char* kButtonOffset = "ZaCzhcw";
  // Video cards.
  static constexpr const char* kCardLayout = "JHrhRSq";
  static constexpr const char* kNativeVideoLabel = "VHYvCFG";

  static std::string GetString(const std::string& key, const std::string& defaultValue);
  // The value as a decimal integer; text that is not one (blank, fractional, out of range)
  // answers the default and is logged once per call.
  static int GetInt(const std::string& key, int defaultValue);
  // The same, and a value outside [lo, hi] answers the default too: remote numbers are not
  // trusted to fit what the game does with them. One warning per key and value.
  static int GetIntInRange(const std::string& key, int lo, int hi, int defaultValue);
  static bool GetBool(const std::string& key, bool defaultValue);

  // Where values come from: the SDK's remote configuration unless replaced (tests, the bridge).
  using Source = std::function<std::string(const std::string& key, const std::string& defaultValue)>;
  static void SetSource(Source source);

  // Integer parsing as GetInt does it; false for anything but optional blanks, a sign and digits.
  static bool ParseInt(const std::string& text, int& out);
};

}  // namespace tr
