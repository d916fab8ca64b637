/*
 * Scales and converts one decoded frame to tightly packed RGBA. Pixels pass through the scaler
 * into an aligned scratch frame, then row by row into the image.
 */
#include "engine/video/rgba_frame.h"

#include "engine/video/ffmpeg.h"

#include <cstring>

namespace tr {

bool ConvertToRgba(const ffmpeg::Api& av, const AVFrame& frame, int outW, int outH, SwsContext*& sws,
                   AVFrame*& padded, Image& out, std::string& error) {
  // Returns the same converter while sizes and format stay equal, otherwise replaces it, so a clip
  // may change format midway.
  sws = av.sws_getCachedContext(sws, frame.width, frame.height, AVPixelFormat(frame.format), outW, outH,
                                AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) {
    error = "a pixel format that cannot be shown";
    return false;
  }
  // av_frame_free nulls the pointer too, so a failed remake leaves the caller no stale frame.
  if (!padded || padded->width != outW || padded->height != outH) {
    av.av_frame_free(&padded);
    padded = av.av_frame_alloc();
    if (!padded) {
      error = "out of memory";
      return false;
    }
    padded->format = AV_PIX_FMT_RGBA;
    padded->width = outW;
    padded->height = outH;
    if (av.av_frame_get_buffer(padded, 64) < 0) {
      av.av_frame_free(&padded);
      error = "out of memory";
      return false;
    }
  }
  if (av.sws_scale(sws, frame.data, frame.linesize, 0, frame.height, padded->data, padded->linesize) != outH) {
    error = "cannot convert the pixels";
    return false;
  }
  // At outW 10 a row is 40 bytes, but the padded rows start at least 64 bytes apart.
  const size_t row = size_t(outW) * 4;
  out.width = outW;
  out.height = outH;
  out.pixels.resize(row * size_t(outH));
  for (int y = 0; y < outH; ++y)
    std::memcpy(out.pixels.data() + row * size_t(y), padded->data[0] + size_t(y) * size_t(padded->linesize[0]), row);
  // Raised only once every row is in: a failed conversion leaves image and version as they were.
  ++out.version;
  return true;
}

}  // namespace tr
