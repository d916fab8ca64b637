// Decodes a video file frame by frame into an RGBA picture (tr::Image), scaled to the size the
// caller asks for, with FFmpeg. For the promotion cards: short looping clips from the cache.
#pragma once
#include "engine/render/ui_draw.h"

#include <memory>
#include <string>

namespace tr {

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the first video stream of `path`; frames come out at outWidth x outHeight (0: the
  // video's own size). False with error() naming the file and the cause.
  bool Open(const std::string& path, int outWidth = 0, int outHeight = 0);
  void Close();
  bool isOpen() const;

  // The next frame into `out` (resized as needed, version bumped). False at the end of the
  // video or on a damaged frame that cannot be skipped (error() says which).
  bool ReadFrame(Image& out);
  // Back to the first frame, for looping.
  bool Rewind();

  int width() const;   // the video's own size
  int height() const;
  double frameRate() const;  // frames per second; 0 when the file does not say
  double frameTime() const;  // presentation time of the last frame read, in seconds
  const std::string& error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tr
