/*
 * Collects one time and one draw-call count per frame and reduces them to rounded figures on
 * request. Add only appends; the percentile and the summary sort copies, so the stored order stays
 * as it came.
 */
#include "app/frame_stats.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>

namespace tr::app {

void FrameStats::Add(double milliseconds, int drawCalls) {
  ms_.push_back(milliseconds);
  draws_.push_back(drawCalls);
}

double FrameStats::PercentileMs(double p) const {
  if (ms_.empty()) return 0;
  std::vector<double> v = ms_;
  std::sort(v.begin(), v.end());
  // Five frames at p = 50 give ceil(2.5) = 3, the third smallest time. At p = 0 the rank is 0,
  // which the clamp below lifts to 1, the minimum.
  size_t rank = size_t(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(v.size())));
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

std::string FrameStats::Summary() const {
  nlohmann::ordered_json j;
  auto r2 = [](double x) { return std::round(x * 100) / 100; };
  j["frames"] = ms_.size();
  j["medianMs"] = r2(PercentileMs(50));
  j["p99Ms"] = r2(PercentileMs(99));
  j["maxMs"] = r2(ms_.empty() ? 0 : *std::max_element(ms_.begin(), ms_.end()));
  j["meanMs"] = r2(ms_.empty() ? 0 : std::accumulate(ms_.begin(), ms_.end(), 0.0) / double(ms_.size()));
  std::vector<int> d = draws_;
  std::sort(d.begin(), d.end());
  // An even count takes the upper middle value: of 3, 5, 8, 9 it is 8.
  j["drawCallsMedian"] = d.empty() ? 0 : d[d.size() / 2];
  j["drawCallsMax"] = d.empty() ? 0 : d.back();
  j["drawCallsMean"] = r2(d.empty() ? 0 : std::accumulate(d.begin(), d.end(), 0.0) / double(d.size()));
  return j.dump();
}

bool FrameStats::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A failed open leaves the stream in a failed state, so this one test covers it too.
  if (!(out << Summary() << "\n")) {
    log::Error("could not write the frame statistics to {}", path);
    return false;
  }
  log::Info("frame statistics: {}", Summary());
  return true;
}

}  // namespace tr::app
