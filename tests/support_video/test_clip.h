// Short MPEG-4 clips (in .mp4) that tests encode themselves, frame by frame, so the decoder and
// the video cards play something known without any packaged video.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tr::test {

// The planes of one YUV 4:2:0 frame: y is width x height, u and v half that each way.
struct YuvFrame {
  int width = 0, height = 0;
  uint8_t *y = nullptr, *u = nullptr, *v = nullptr;
  int yStride = 0, uStride = 0, vStride = 0;
  // The whole frame in one colour (BT.601 limited range, as the decoder's conversion expects).
  void FillRgb(int r, int g, int b);
};

struct TestClipSpec {
  int width = 64, height = 48;
  int frames = 5;
  int fps = 10;
  int gopSize = -1;  // -1: the encoder's own
  int qmax = -1;
  std::function<void(int frame, YuvFrame& f)> paint;
};

// Writes the clip; false when this FFmpeg has no MPEG-4 encoder or the file cannot be written.
bool WriteTestClip(const std::string& path, const TestClipSpec& spec);

}  // namespace tr::test
