// Frame times and draw calls of a window run (`--frame-stats FILE`): every frame of the game
// scene is timed from the top of the loop to the end of its swap, and the summary (median,
// 99th percentile, draw calls per frame) is written as one JSON object.
#pragma once
#include <string>
#include <vector>

namespace tr::app {

class FrameStats {
 public:
  void Add(double milliseconds, int drawCalls);
  size_t frames() const { return ms_.size(); }
  // Nearest-rank percentile (0..100) of the frame times; 0 without frames.
  double PercentileMs(double p) const;
  // The summary as JSON text.
  std::string Summary() const;
  // Writes the summary; false (with a log line) when the file cannot be written.
  bool Write(const std::string& path) const;

 private:
  std::vector<double> ms_;
  std::vector<int> draws_;
};

}  // namespace tr::app
