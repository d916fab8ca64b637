/*
 * Starts, drives and stops the one running host and answers questions about it. Start settles the
 * settings, builds the threads and the ad library, then publishes the state through an atomic
 * pointer; methods that need the state fetch that pointer and give a neutral answer when it is
 * null. Headless, the threads' work moves forward through Pump. The minimise hook and the
 * vibration count sit outside the state, so a restart keeps them.
 */
#include "platform/host.h"

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "platform/host_state.h"
#include "platform/vorel/ad_library.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

namespace tr::platform {

namespace {

std::atomic<detail::HostState*> g_state{nullptr};
std::atomic<int> g_vibrations{0};
std::function<void()> g_minimize;  // kept across restarts: the window outlives a host restart

std::string NewClientId() {
  std::random_device rd;
  std::uniform_int_distribution<int> hex(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(rd)];
  return id;
}

// Blanks around a name are trimmed and empty pieces dropped: " a.b ; ;c.d" gives "a.b" and "c.d".
// The casts matter because isspace is undefined for negative char values.
std::vector<std::string> SplitPackages(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ';')) {
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
    size_t b = 0;
    while (b < item.size() && std::isspace(static_cast<unsigned char>(item[b]))) ++b;
    if (b < item.size()) out.push_back(item.substr(b));
  }
  return out;
}

int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Host settings live in the settings store; the command line overrides them without storing.
void ReadSettings(detail::HostState& s) {
  const HostOptions& o = s.options;
  s.isEurope = o.isEurope ? *o.isEurope : Prefs::GetInt(kHostIsEuropeKey, 0) > 0;
  if (o.clientId) {
    s.clientId = *o.clientId;
  } else {
    s.clientId = Prefs::GetString(kHostClientIdKey);
    if (s.clientId.empty()) {
      s.clientId = NewClientId();
      Prefs::SetString(kHostClientIdKey, s.clientId);
    }
  }
  s.installedPackages = o.installedPackages ? *o.installedPackages : SplitPackages(Prefs::GetString(kHostInstalledPackagesKey));
  std::string first = Prefs::GetString(kHostFirstInstallKey);
  char* end = nullptr;
  long long ms = first.empty() ? 0 : std::strtoll(first.c_str(), &end, 10);
  // Accepted only as a whole positive number: "12x" leaves end at the x and is reset, as are "0"
  // and "-5". An empty setting is filled in without a warning.
  if (first.empty() || !end || *end || ms <= 0) {
    if (!first.empty()) log::Warn("host: setting {} holds '{}', not a time; install time reset", kHostFirstInstallKey, first);
    ms = NowMillis();
    Prefs::SetString(kHostFirstInstallKey, std::to_string(ms));
  }
  s.firstInstallTime = ms;
  if (o.adFillMode) {
    SimulatedAds::SetFillMode(*o.adFillMode);
  } else if (Prefs::HasKey(kHostAdFillModeKey)) {
    std::string text = Prefs::GetString(kHostAdFillModeKey);
    if (auto m = ParseAdFillMode(text))
      SimulatedAds::SetFillModeFromSetting(*m);
    else
      log::Warn("host: setting {} holds '{}'; expected fill, nofill or fail", kHostAdFillModeKey, text);
  }
}

}  // namespace

namespace detail {
HostState* State() { return g_state.load(std::memory_order_acquire); }
AdLibrary* Ads() {
  HostState* s = State();
  return s ? s->ads.get() : nullptr;
}
}  // namespace detail

void Host::Start(const HostOptions& options) {
  Stop();
  auto s = std::make_unique<detail::HostState>();
  s->options = options;
  ReadSettings(*s);
  SimulatedAds::SetTiming(options.adTiming);
  SimulatedAds::SetAutoClose(options.headless);
  s->timer = std::make_unique<TaskTimer>(options.headless ? TaskTimer::Clock::Manual : TaskTimer::Clock::Real);
  s->ui = std::make_unique<Looper>("UI", options.headless);
  s->ads = std::make_unique<AdLibrary>(*s->timer);
  log::Info("host: started ({}, ads {}, {} Europe)", options.headless ? "headless" : "window",
            AdFillModeName(SimulatedAds::fillMode()), s->isEurope ? "in" : "outside");
  // Published last: a reader that gets the pointer through the acquire load in State also sees the
  // finished settings, threads and library.
  g_state.store(s.release(), std::memory_order_release);
}

void Host::Stop() {
  // Swapping in null first means code still running on the two threads gets null from State while
  // they shut down, and a second Stop finds nothing to do.
  detail::HostState* s = g_state.exchange(nullptr, std::memory_order_acq_rel);
  if (!s) return;
  // Threads first: nothing may run on them once the libraries are gone.
  s->ui.reset();
  s->timer.reset();
  delete s;
}

bool Host::running() { return detail::State() != nullptr; }

const HostOptions& Host::options() {
  static const HostOptions none;
  auto* s = detail::State();
  return s ? s->options : none;
}

void Host::Pump(float seconds) {
  auto* s = detail::State();
  if (!s || !s->options.headless) return;
  // UI work goes first, so a timer task it adds can fall due in this same step. UI work that timer
  // tasks post during Advance waits for the next Pump.
  s->ui->Drain();
  s->timer->Advance(seconds);
}

bool Host::GameFramesPaused() { return SimulatedAds::FullScreen().has_value(); }

void Host::SetMinimizeHook(std::function<void()> hook) { g_minimize = std::move(hook); }

bool Host::inBackground() {
  auto* s = detail::State();
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->inBackground;
}

bool Host::finishing() {
  auto* s = detail::State();
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->finishing;
}

void Host::OnResumed() {
  auto* s = detail::State();
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->inBackground = false;
}

std::vector<std::string> Host::openedLinks() {
  auto* s = detail::State();
  if (!s) return {};
  std::lock_guard lock(s->mutex);
  return s->openedLinks;
}

void Host::Vibrate() {
  ++g_vibrations;
  log::Info("vibrate");
}

int Host::vibrations() { return g_vibrations; }

bool IsOpenableLink(const std::string& url) {
  auto starts = [&](const char* scheme) {
    size_t n = std::char_traits<char>::length(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  if (url.size() > 4096 || !(starts("http://") || starts("https://"))) return false;
  // Read as unsigned so that bytes of 0x80 and up, as in UTF-8 text, do not turn negative and
  // count as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

std::optional<std::vector<std::string>> BrowserCommand(const std::string& url) {
  if (!IsOpenableLink(url)) return std::nullopt;
  // The link is an argument of its own and begins with http, so it cannot be read as an option.
  return std::vector<std::string>{"xdg-open", url};
}

namespace detail {
// Used by the Activity; kept here beside the rest of the host's lifetime.
std::function<void()>& MinimizeHook() { return g_minimize; }
}  // namespace detail

}  // namespace tr::platform
