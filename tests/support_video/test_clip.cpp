/*
 * Encodes painted frames to MPEG-4 and muxes them into an mp4 file through FFmpeg. Each picture is
 * painted straight into the encoder's frame, sent, and followed by a drain that writes whatever
 * packets are ready. Set-up failures leave through one clean-up step, which the successful end
 * shares.
 */
#include "tests/support_video/test_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

namespace tr::test {

void YuvFrame::FillRgb(int r, int g, int b) {
  // Pure red (255, 0, 0) gives 81, 90 and 239 after the fractions are cut off.
  int ly = int(16 + 0.257 * r + 0.504 * g + 0.098 * b);
  int lu = int(128 - 0.148 * r - 0.291 * g + 0.439 * b);
  int lv = int(128 + 0.439 * r - 0.368 * g - 0.071 * b);
  // Goes row by row because a stride may be wider than the picture.
  for (int row = 0; row < height; ++row) std::memset(y + row * yStride, ly, size_t(width));
  for (int row = 0; row < height / 2; ++row) {
    std::memset(u + row * uStride, lu, size_t(width / 2));
    std::memset(v + row * vStride, lv, size_t(width / 2));
  }
}

bool WriteTestClip(const std::string& path, const TestClipSpec& spec) {
  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!enc) return false;
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0 || !fmt) return false;
  AVStream* st = avformat_new_stream(fmt, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(enc);
  AVFrame* f = av_frame_alloc();
  AVPacket* p = av_packet_alloc();
  auto done = [&](bool ok) {
    if (fmt->pb) avio_closep(&fmt->pb);
    av_packet_free(&p);
    av_frame_free(&f);
    avcodec_free_context(&c);
    avformat_free_context(fmt);
    return ok;
  };
  c->width = spec.width;
  c->height = spec.height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = {1, spec.fps};
  c->framerate = {spec.fps, 1};
  if (spec.gopSize >= 0) c->gop_size = spec.gopSize;
  if (spec.qmax >= 0) c->qmax = spec.qmax;
  // Has to be set before the encoder opens, so that its configuration goes into the container's
  // header and not into the packets.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (!st || avcodec_open2(c, enc, nullptr) < 0) return done(false);
  avcodec_parameters_from_context(st->codecpar, c);
  st->time_base = c->time_base;
  if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return done(false);
  if (avformat_write_header(fmt, nullptr) < 0) return done(false);
  f->format = c->pix_fmt;
  f->width = c->width;
  f->height = c->height;
  av_frame_get_buffer(f, 0);
  auto drain = [&] {
    while (avcodec_receive_packet(c, p) == 0) {
      p->duration = 1;  // without it the container's edit list drops the last frame
      // Writing the header may change the stream's time base, so timestamps are converted from the
      // encoder's units.
      av_packet_rescale_ts(p, c->time_base, st->time_base);
      p->stream_index = st->index;
      av_interleaved_write_frame(fmt, p);
    }
  };
  for (int i = 0; i < spec.frames; ++i) {
    // The encoder may still hold the previous picture's buffer; this gives the frame one of its
    // own before painting.
    av_frame_make_writable(f);
    YuvFrame y{f->width, f->height, f->data[0], f->data[1], f->data[2], f->linesize[0], f->linesize[1], f->linesize[2]};
    if (spec.paint) spec.paint(i, y);
    // Counted in units of 1/fps: at 10 fps, frame 3 shows at 0.3 s.
    f->pts = i;
    avcodec_send_frame(c, f);
    drain();
  }
  // A null frame makes the encoder release the packets it still holds, which must be written
  // before the trailer.
  avcodec_send_frame(c, nullptr);
  drain();
  av_write_trailer(fmt);
  return done(true);
}

}  // namespace tr::test
