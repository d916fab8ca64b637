/*
 * Reads packets from a media file, feeds those of one video stream to a decoder and hands out its
 * frames one at a time as RGBA. Open builds the chain and must succeed before ReadFrame or Rewind
 * do anything; an existing codec context is what marks the decoder as open. The FFmpeg objects
 * live in Impl, and Free releases them together. The flags draining and held carry the decoding
 * state from one ReadFrame to the next.
 */
#include "engine/video/video_decoder.h"

#include "engine/video/ffmpeg.h"
#include "engine/video/rgba_frame.h"

#include <cstring>

namespace tr {

struct VideoDecoder::Impl {
  const ffmpeg::Api* av = nullptr;  // loaded by the first Open
  std::string path, error;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* rgba = nullptr;  // the converter's padded rows
  AVPacket* packet = nullptr;
  int stream = -1;
  int outW = 0, outH = 0;
  double fps = 0, lastTime = 0, timeBase = 0;
  // Set once the file gives no more packets: only frames still inside the decoder are left to
  // come.
  bool draining = false;
  bool held = false;  // `packet` was refused for now and must be sent again

  // Returns false so that a caller can fail in one statement. Open sets path first, so the message
  // names the right file.
  bool Fail(const std::string& what) {
    error = path + ": " + what;
    return false;
  }
  std::string AvError(int code) const {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av->av_strerror(code, buf, sizeof buf);
    return buf;
  }
  // May run twice in a row: FFmpeg's free calls null the pointers they are given, and sws, passed
  // by value, is nulled by hand. av, path and error stay, so Fail and AvError still work
  // afterwards.
  void Free() {
    if (!av) return;  // nothing was made
    av->sws_freeContext(sws);
    sws = nullptr;
    av->av_frame_free(&frame);
    av->av_frame_free(&rgba);
    av->av_packet_free(&packet);
    av->avcodec_free_context(&codec);
    av->avformat_close_input(&format);
    stream = -1;
    draining = false;
    held = false;
  }
  // The next decoded frame into `frame`; false at the end.
  bool Decode() {
    // One packet may give no frame or several, so the decoder is asked for frames until it answers
    // EAGAIN, and only then gets another packet.
    for (;;) {
      int rc = av->avcodec_receive_frame(codec, frame);
      if (rc == 0) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return Fail("cannot decode: " + AvError(rc));
      // With no input left, going on would read and flush again instead of ending.
      if (draining) return false;
      if (!held) {
        rc = av->av_read_frame(format, packet);
        // Any read error counts as the end, so a clip cut short still shows the frames it has.
        if (rc < 0) {
          draining = true;
          av->avcodec_send_packet(codec, nullptr);  // flush the frames the decoder still holds
          continue;
        }
      }
      held = false;
      // Packets of other streams, such as sound, go straight to the unref below.
      if (packet->stream_index == stream) {
        int s = av->avcodec_send_packet(codec, packet);
        if (s == AVERROR(EAGAIN)) {
          held = true;  // the decoder is full: take a frame out, then send this packet again
          continue;
        }
        // A broken packet is skipped rather than ending the clip.
        if (s < 0 && s != AVERROR_INVALIDDATA) {
          av->av_packet_unref(packet);
          return Fail("cannot decode: " + AvError(s));
        }
      }
      // The decoder holds its own reference to what it accepted. Ours must go before the packet is
      // filled again, or its data would leak.
      av->av_packet_unref(packet);
    }
  }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() { impl_->Free(); }

bool VideoDecoder::Open(const std::string& path, int outWidth, int outHeight) {
  Impl& d = *impl_;
  d.Free();
  d.path = path;
  d.error.clear();
  std::string why;
  if (!d.av && !(d.av = ffmpeg::Load(&why))) return d.Fail(why);
  // On failure FFmpeg frees the context itself and leaves format null, so there is nothing to free
  // here.
  int rc = d.av->avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
  if (rc < 0) return d.Fail("cannot open: " + d.AvError(rc));
  if ((rc = d.av->avformat_find_stream_info(d.format, nullptr)) < 0) {
    d.Free();
    return d.Fail("no stream information: " + d.AvError(rc));
  }
  const AVCodec* dec = nullptr;
  d.stream = d.av->av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
  if (d.stream < 0 || !dec) {
    d.Free();
    return d.Fail("no video stream it can decode");
  }
  AVStream* st = d.format->streams[d.stream];
  d.codec = d.av->avcodec_alloc_context3(dec);
  if (!d.codec || d.av->avcodec_parameters_to_context(d.codec, st->codecpar) < 0 ||
      (rc = d.av->avcodec_open2(d.codec, dec, nullptr)) < 0) {
    d.Free();
    return d.Fail("cannot start the decoder");
  }
  // The size comes from the stream's parameters, before a frame is decoded. 8192 a side passes,
  // 8193 does not.
  if (d.codec->width <= 0 || d.codec->height <= 0 || d.codec->width > 8192 || d.codec->height > 8192) {
    d.Free();
    return d.Fail("unusable picture size");
  }
  // Each side falls back on its own: 640 and 0 for a 1920 x 1080 clip give 640 x 1080, without
  // keeping the proportions.
  d.outW = outWidth > 0 ? outWidth : d.codec->width;
  d.outH = outHeight > 0 ? outHeight : d.codec->height;
  d.frame = d.av->av_frame_alloc();
  d.packet = d.av->av_packet_alloc();
  AVRational r = d.av->av_guess_frame_rate(d.format, st, nullptr);
  // A rate of 30000/1001 gives about 29.97.
  d.fps = r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
  d.timeBase = av_q2d(st->time_base);
  d.lastTime = 0;
  return true;
}

void VideoDecoder::Close() { impl_->Free(); }
bool VideoDecoder::isOpen() const { return impl_->codec != nullptr; }

bool VideoDecoder::ReadFrame(Image& out) {
  Impl& d = *impl_;
  if (!d.codec) return false;
  if (!d.Decode()) return false;
  std::string why;
  if (!ConvertToRgba(*d.av, *d.frame, d.outW, d.outH, d.sws, d.rgba, out, why)) {
    d.av->av_frame_unref(d.frame);
    return d.Fail(why);
  }
  int64_t pts = d.frame->best_effort_timestamp;
  // With a time base of 1/90000, timestamp 180000 is 2 seconds. A frame without a timestamp keeps
  // the time of the one before.
  if (pts != AV_NOPTS_VALUE) d.lastTime = double(pts) * d.timeBase;
  d.av->av_frame_unref(d.frame);
  return true;
}

bool VideoDecoder::Rewind() {
  Impl& d = *impl_;
  if (!d.codec) return false;
  int rc = d.av->av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) return d.Fail("cannot seek: " + d.AvError(rc));
  // Drops frames from before the seek. It also ends the drained state, in which the decoder would
  // refuse new packets.
  d.av->avcodec_flush_buffers(d.codec);
  // A packet still waiting belongs to the old position and must not be sent after the seek.
  if (d.held) d.av->av_packet_unref(d.packet);
  d.held = false;
  d.draining = false;
  d.lastTime = 0;
  return true;
}

int VideoDecoder::width() const { return impl_->codec ? impl_->codec->width : 0; }
int VideoDecoder::height() const { return impl_->codec ? impl_->codec->height : 0; }
double VideoDecoder::frameRate() const { return impl_->fps; }
double VideoDecoder::frameTime() const { return impl_->lastTime; }
const std::string& VideoDecoder::error() const { return impl_->error; }

}  // namespace tr
