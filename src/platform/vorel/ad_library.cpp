/*
 * Runs simulated ads behind one mutex: a load marks its kind as loaded after a delay, a show puts
 * it on screen, and timer tasks then report to the registered listeners. Tasks pick up the
 * listener under the lock and call it after releasing it, so a listener can call back in here
 * without deadlock. Late tasks are recognised by number: load answers and banner or native reports
 * carry generation_, full-screen reports carry showId_. Loads fail and shows are refused until
 * Init has run, and again after Destroy.
 */
#include "platform/vorel/ad_library.h"

#include "engine/core/log.h"
#include "platform/host_state.h"

namespace tr::platform {

namespace {

const char* KindName(AdKind k) {
  switch (k) {
    case AdKind::Reward: return "reward";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Banner: return "banner";
    case AdKind::Native: return "native";
  }
  return "?";
}

bool IsFullScreen(AdKind k) { return k == AdKind::Reward || k == AdKind::Interstitial; }

}  // namespace

void AdLibrary::Init() {
  std::lock_guard lock(m_);
  inited_ = true;
}

void AdLibrary::SetConsent(bool enable) {
  std::lock_guard lock(m_);
  consent_ = enable;
}

bool AdLibrary::Consent() {
  std::lock_guard lock(m_);
  return consent_;
}

// Consent and placements survive; load listeners go with their KindState, so after another Init
// the listeners must be set and ads loaded anew.
void AdLibrary::Destroy() {
  std::lock_guard lock(m_);
  ++generation_;
  ++showId_;
  inited_ = false;
  for (auto& k : kinds_) k = KindState{};
  reward_.reset();
  interstitial_.reset();
  banner_.reset();
  native_.reset();
  full_.reset();
  bannerPosition_.reset();
  nativeShown_ = false;
}

void AdLibrary::SetLoadListener(AdKind kind, std::shared_ptr<listener::AdLoadListener> l) {
  std::lock_guard lock(m_);
  // The enum value is the index, so a fifth AdKind would need larger kinds_ and placement_ arrays.
  kinds_[int(kind)].load = std::move(l);
}

// Every answer goes through the timer, even an immediate one. The task locks m_, which is held
// here and is not recursive, so it must not run inside After.
void AdLibrary::Load(AdKind kind) {
  std::lock_guard lock(m_);
  KindState& s = kinds_[int(kind)];
  uint64_t gen = generation_;
  if (!inited_) {
    // `pending` is false because this request never set `loading`; its answer must not clear the
    // flag of a real load started meanwhile.
    timer_.After(0, [this, kind, gen] { AnswerLoad(kind, gen, AdFillMode::Fail, false); });
    return;
  }
  if (s.loading) return;  // the answer on its way serves this request too
  if (s.loaded) {
    timer_.After(0, [this, kind, gen] { AnswerLoad(kind, gen, AdFillMode::Fill, false); });
    return;
  }
  s.loading = true;
  // The fill mode is fixed at request time; changing it during the wait affects only later loads.
  AdFillMode mode = SimulatedAds::fillMode();
  timer_.After(SimulatedAds::timing().loadSeconds, [this, kind, gen, mode] { AnswerLoad(kind, gen, mode, true); });
}

void AdLibrary::AnswerLoad(AdKind kind, uint64_t generation, AdFillMode mode, bool pending) {
  std::shared_ptr<listener::AdLoadListener> l;
  std::string error;
  {
    std::lock_guard lock(m_);
    // Checked before any state is touched, so an answer from before Destroy cannot mark an ad
    // loaded or clear a newer load's flag.
    if (generation != generation_) return;
    KindState& s = kinds_[int(kind)];
    if (pending) s.loading = false;
    if (!inited_) {
      error = "the ad library is not initialised";
    } else if (mode == AdFillMode::Fill) {
      s.loaded = true;
    } else {
      error = mode == AdFillMode::NoFill ? "No fill" : "Network error: the ad request failed";
    }
    // Read at answer time: a listener set during the wait gets the answer, not the one it
    // replaced.
    l = s.load;
  }
  log::Debug("ad library: {} load {}", KindName(kind), error.empty() ? "success" : error);
  if (!l) return;
  if (error.empty())
    l->onAdLoadSuccess();
  else
    l->onAdFail(error);
}

bool AdLibrary::IsReady(AdKind kind) {
  std::lock_guard lock(m_);
  return inited_ && kinds_[int(kind)].loaded;
}

void AdLibrary::SetRewardListener(std::shared_ptr<listener::GameRewardAdListener> l) {
  std::lock_guard lock(m_);
  reward_ = std::move(l);
}

void AdLibrary::SetInterstitialListener(std::shared_ptr<listener::GameInterstitialAdListener> l) {
  std::lock_guard lock(m_);
  interstitial_ = std::move(l);
}

void AdLibrary::SetBannerListener(AdKind kind, std::shared_ptr<listener::GameBannerEventAdListener> l) {
  std::lock_guard lock(m_);
  (kind == AdKind::Native ? native_ : banner_) = std::move(l);
}

void AdLibrary::SetPlacement(AdKind kind, std::string trigger) {
  std::lock_guard lock(m_);
  placement_[int(kind)] = std::move(trigger);
}

void AdLibrary::Show(AdKind kind, char position) {
  std::lock_guard lock(m_);
  KindState& s = kinds_[int(kind)];
  if (!inited_ || !s.loaded) {
    log::Warn("ad library: showAd for {} with no ad loaded; nothing shown", KindName(kind));
    return;
  }
  const AdTiming t = SimulatedAds::timing();
  // Returns before `loaded` is cleared, so the kind stays ready although nothing appears and no
  // listener hears of it.
  if (t.swallowShows) {
    log::Warn("ad library: showAd for {} swallowed (simulated fault)", KindName(kind));
    return;
  }
  if (IsFullScreen(kind)) {
    // Reward and interstitial share the single full_ slot. A refused ad remains loaded, since it
    // is used up only below this check.
    if (full_) {
      log::Warn("ad library: showAd for {} while an ad is up; nothing shown", KindName(kind));
      return;
    }
    s.loaded = false;  // a full-screen ad is used up by its show
    uint64_t id = ++showId_;
    FullScreenAd ad;
    ad.kind = kind;
    ad.trigger = placement_[int(kind)];
    ad.secondsLeft = kind == AdKind::Reward ? t.rewardSeconds : t.interstitialSeconds;
    // An interstitial can be closed from the start, a rewarded video only once Tick has finished
    // its countdown.
    ad.closeAllowed = kind == AdKind::Interstitial;
    full_ = ad;
    log::Info("ad library: showing a simulated {} ad ({})", KindName(kind), ad.trigger);
    if (t.impressionSeconds >= 0) timer_.After(t.impressionSeconds, [this, id] { Impress(id); });
    // With 5 seconds, ticks at 1 to 4 s leave 4 to 1, and the one at 5 s reaches 0 and finishes. A
    // countdown of 0 finishes in a tick without delay.
    timer_.After(ad.secondsLeft > 0 ? 1.0 : 0.0, [this, id] { Tick(id); });
    return;
  }
  // Banner and native keep `loaded`, so they can be shown again after Hide without another load.
  if (kind == AdKind::Banner)
    bannerPosition_ = position;
  else
    nativeShown_ = true;
  uint64_t gen = generation_;
  if (t.impressionSeconds >= 0)
    timer_.After(t.impressionSeconds, [this, kind, gen] { ReportSmall(kind, gen, false); });
}

void AdLibrary::Hide(AdKind kind) {
  std::lock_guard lock(m_);
  if (kind == AdKind::Banner)
    bannerPosition_.reset();
  else if (kind == AdKind::Native)
    nativeShown_ = false;
}

void AdLibrary::Impress(uint64_t showId) {
  std::shared_ptr<listener::GameRewardAdListener> r;
  std::shared_ptr<listener::GameInterstitialAdListener> i;
  {
    std::lock_guard lock(m_);
    // The ad may have closed before its impression was due, and another may be up by now; both
    // cases end here.
    if (!full_ || showId != showId_) return;
    if (full_->kind == AdKind::Reward)
      r = reward_;
    else
      i = interstitial_;
  }
  if (r) r->onAdImpressed();
  if (i) i->onAdImpressed();
}

void AdLibrary::Tick(uint64_t showId) {
  std::shared_ptr<listener::GameRewardAdListener> pay;
  {
    std::lock_guard lock(m_);
    if (!full_ || showId != showId_) return;
    // The guard keeps a countdown that began at 0 from going negative.
    if (full_->secondsLeft > 0) --full_->secondsLeft;
    if (full_->secondsLeft > 0) {
      timer_.After(1.0, [this, showId] { Tick(showId); });
      return;
    }
    full_->closeAllowed = true;
    if (full_->kind == AdKind::Reward && !full_->rewarded) {
      // Set under the lock before the listener is called, so a show pays at most once and a later
      // close knows the reward was given.
      full_->rewarded = true;
      pay = reward_;
    }
    // Without auto-close the ad stays up after its countdown until CloseFullScreen or Destroy.
    if (SimulatedAds::autoClose())
      timer_.After(SimulatedAds::timing().autoCloseSeconds, [this, showId] { Close(showId); });
  }
  if (pay) pay->onRewarded();
}

bool AdLibrary::PostFullScreen(void (AdLibrary::*report)(uint64_t)) {
  std::lock_guard lock(m_);
  if (!full_) return false;
  // The id is taken at the press, so a tap meant for this ad cannot reach the next one. True means
  // only that the report was queued: of two quick closes, the second finds no ad and reports
  // nothing.
  uint64_t id = showId_;
  timer_.After(0, [this, id, report] { (this->*report)(id); });
  return true;
}

bool AdLibrary::CloseFullScreen() { return PostFullScreen(&AdLibrary::Close); }
bool AdLibrary::ClickFullScreen() { return PostFullScreen(&AdLibrary::Click); }

void AdLibrary::ReportFullScreen(uint64_t showId, bool closing, void (listener::GameRewardAdListener::*onReward)(),
                                 void (listener::GameInterstitialAdListener::*onInterstitial)()) {
  std::shared_ptr<listener::GameRewardAdListener> r;
  std::shared_ptr<listener::GameInterstitialAdListener> i;
  {
    std::lock_guard lock(m_);
    if (!full_ || showId != showId_) return;
    if (full_->kind == AdKind::Reward) {
      r = reward_;
      if (closing && !full_->rewarded) log::Info("ad library: rewarded video closed before its end; no reward");
    } else {
      i = interstitial_;
    }
    // Cleared after `kind` and `rewarded` are read but before the listener runs, so onAdClosed can
    // already show the next full-screen ad.
    if (closing) full_.reset();
  }
  if (r) (r.get()->*onReward)();
  if (i) (i.get()->*onInterstitial)();
}

void AdLibrary::Close(uint64_t showId) {
  ReportFullScreen(showId, true, &listener::GameRewardAdListener::onAdClosed,
                   &listener::GameInterstitialAdListener::onAdClosed);
}

void AdLibrary::Click(uint64_t showId) {
  ReportFullScreen(showId, false, &listener::GameRewardAdListener::onAdClicked,
                   &listener::GameInterstitialAdListener::onAdClicked);
}

bool AdLibrary::ClickSmall(AdKind kind) {
  std::lock_guard lock(m_);
  bool shown = kind == AdKind::Banner ? bannerPosition_.has_value() : nativeShown_;
  if (!shown) return false;
  uint64_t gen = generation_;
  timer_.After(0, [this, kind, gen] { ReportSmall(kind, gen, true); });
  return true;
}

void AdLibrary::ReportSmall(AdKind kind, uint64_t generation, bool click) {
  std::shared_ptr<listener::GameBannerEventAdListener> l;
  {
    std::lock_guard lock(m_);
    if (generation != generation_) return;
    // Checked again because Hide may have run between the request and this task; a hidden ad
    // reports neither impression nor click.
    bool shown = kind == AdKind::Banner ? bannerPosition_.has_value() : nativeShown_;
    if (!shown) return;
    l = kind == AdKind::Banner ? banner_ : native_;
  }
  if (!l) return;
  if (click)
    l->onAdClicked();
  else
    l->onAdImpressed();
}

// Hands out a copy, so the caller can read it without the lock while Tick goes on changing the
// original.
std::optional<FullScreenAd> AdLibrary::FullScreen() {
  std::lock_guard lock(m_);
  return full_;
}

std::optional<char> AdLibrary::BannerShown() {
  std::lock_guard lock(m_);
  return bannerPosition_;
}

bool AdLibrary::NativeShown() {
  std::lock_guard lock(m_);
  return nativeShown_;
}

}  // namespace tr::platform
