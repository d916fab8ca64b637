// The cross-promotion analytics events: a name, its click type, and the optional promotion
// fields, sent as one bundle to the cross-promotion library.
#pragma once
#include "platform/android/bundle.h"

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tr {

enum class ClickType { Unknown = 0, GameCenter = 1, SqCard = 2, Splash = 3 };

// A parameter whose value a bundle cannot carry; the event is not sent.
class PromoBundleError : public std::runtime_error {
 public:
  explicit PromoBundleError(const std::string& key);
};

class ClickHelper {
 public:
  using Params = std::vector<std::pair<std::string, std::any>>;
  using Opt = std::optional<std::string>;

  // From the first four characters: "gc_1", "gc_2", "gc_3"; anything else is Unknown.
  static ClickType TypeOf(const std::string& eventName);
  static const char* TypeName(ClickType t);

  // The parameters in sending order: name_s, type_s, then each given optional field.
  static Params BuildParams(const std::string& name, const Opt& title = {}, const Opt& packageName = {},
                            const Opt& gameLabel = {}, const Opt& ifGpstore = {}, const Opt& installedPkg = {},
                            const Opt& pageName = {});
  // Text, integers (as longs), floating values (as doubles) and booleans; throws PromoBundleError otherwise.
  static android::os::Bundle ToBundle(const Params& params);

  // Builds and sends the event; a conversion error is logged and nothing is sent.
  static void LogEvent(const std::string& name, const Opt& title = {}, const Opt& packageName = {},
                       const Opt& gameLabel = {}, const Opt& ifGpstore = {}, const Opt& installedPkg = {},
                       const Opt& pageName = {});
  // Tells the library a promotion was clicked; any error is ignored.
  static void RecordClickTime(const std::string& packageName, int promoteType);

  // Where bundles go: the cross-promotion library unless replaced (tests).
  using Sink = std::function<void(const android::os::Bundle&)>;
  static void SetSink(Sink sink);
};

}  // namespace tr
