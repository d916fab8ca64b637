/*
 * Turns a promotion event into an Android bundle and hands it to the replaceable sink or, by
 * default, to the promotion library. LogEvent drives the path: BuildParams collects the fields in
 * order, ToBundle converts them by runtime type, and the result is sent only if every value
 * converted. The sink is shared by the whole process.
 */
#include "game/promo/click_helper.h"

#include "engine/core/log.h"
#include "platform/recommend/sqcard.h"

#include <cstdint>

namespace tr {

namespace {
// A local static is built on first use, so a sink can be set even during static initialization.
ClickHelper::Sink& TheSink() {
  static ClickHelper::Sink s;
  return s;
}
}  // namespace

PromoBundleError::PromoBundleError(const std::string& key)
    : std::runtime_error("Hashtable里只能放值类型, key=" + key) {}

void ClickHelper::SetSink(Sink sink) { TheSink() = std::move(sink); }

ClickType ClickHelper::TypeOf(const std::string& eventName) {
  // A name shorter than four characters just gives a shorter head and ends as Unknown. Only the
  // prefix counts, so "gc_10" is also GameCenter.
  std::string head = eventName.substr(0, 4);
  if (head == "gc_1") return ClickType::GameCenter;
  if (head == "gc_2") return ClickType::SqCard;
  if (head == "gc_3") return ClickType::Splash;
  return ClickType::Unknown;
}

const char* ClickHelper::TypeName(ClickType t) {
  switch (t) {
    case ClickType::GameCenter: return "GameCenter";
    case ClickType::SqCard: return "SqCard";
    case ClickType::Splash: return "Splash";
    case ClickType::Unknown: break;
  }
  return "Unknown";
}

ClickHelper::Params ClickHelper::BuildParams(const std::string& name, const Opt& title, const Opt& packageName,
                                             const Opt& gameLabel, const Opt& ifGpstore, const Opt& installedPkg,
                                             const Opt& pageName) {
  Params p;
  p.emplace_back("name_s", name);
  p.emplace_back("type_s", std::string(TypeName(TypeOf(name))));
  auto add = [&](const char* key, const Opt& v) {
    // An absent field leaves its key out, while a present but empty string is still sent.
    if (v) p.emplace_back(key, *v);
  };
  add("game_label_s", gameLabel);
  add("title_s", title);
  add("target_pkg_name_s", packageName);
  add("if_gpstore_s", ifGpstore);
  add("installed_pkg_s", installedPkg);
  add("page_name_s", pageName);
  return p;
}

android::os::Bundle ClickHelper::ToBundle(const Params& params) {
  android::os::Bundle b;
  for (auto& [key, v] : params) {
    // Types must match exactly, with no implicit conversion: an unsigned value or an empty any
    // throws, and the whole bundle is lost.
    const std::type_info& t = v.type();
    if (t == typeid(std::string)) b.putString(key, std::any_cast<const std::string&>(v));
    else if (t == typeid(const char*)) b.putString(key, std::any_cast<const char*>(v));
    else if (t == typeid(int)) b.putLong(key, std::any_cast<int>(v));
    else if (t == typeid(long)) b.putLong(key, std::any_cast<long>(v));
    else if (t == typeid(long long)) b.putLong(key, std::any_cast<long long>(v));
    else if (t == typeid(float)) b.putDouble(key, std::any_cast<float>(v));
    else if (t == typeid(double)) b.putDouble(key, std::any_cast<double>(v));
    else if (t == typeid(bool)) b.putBoolean(key, std::any_cast<bool>(v));
    else throw PromoBundleError(key);
  }
  return b;
}

void ClickHelper::LogEvent(const std::string& name, const Opt& title, const Opt& packageName, const Opt& gameLabel,
                           const Opt& ifGpstore, const Opt& installedPkg, const Opt& pageName) {
  // Declared outside the try block so that sending happens after it; only conversion errors are
  // caught here, not exceptions from the sink.
  android::os::Bundle b;
  try {
    b = ToBundle(BuildParams(name, title, packageName, gameLabel, ifGpstore, installedPkg, pageName));
  } catch (const PromoBundleError& e) {
    log::Error("promotion event {}: {}", name, e.what());
    return;
  }
  // An empty std::function tests false, so setting an empty sink restores the default route.
  if (auto& sink = TheSink()) sink(b);
  else org::quillsystem::recommend::cloudv5::XalLogUtil::LogEvent(b);
}

void ClickHelper::RecordClickTime(const std::string& packageName, int promoteType) {
  // Recording is best effort: a standard exception is logged at debug level and does not reach the
  // caller.
  try {
    org::quillsystem::recommend::cloudv5::XalLogUtil::RecordClickTime(packageName, promoteType);
  } catch (const std::exception& e) {
    log::Debug("promotion click time not recorded: {}", e.what());
  }
}

}  // namespace tr
