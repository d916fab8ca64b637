#include "engine/video/still_picture.h"

#include "engine/video/ffmpeg.h"
#include "engine/video/rgba_frame.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tr {

namespace {
// Made only once the libraries are loaded.
struct CodecFree {
  void operator()(AVCodecContext* c) const { ffmpeg::Load()->avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { ffmpeg::Load()->av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { ffmpeg::Load()->av_packet_free(&p); }
};
}  // namespace

bool DecodeStill(StillFormat format, std::string_view bytes, Image& out, std::string& error, int maxSide) {
  const char* kind = format == StillFormat::Png ? "PNG" : "JPEG";
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
    return fail(std::string("no ") + kind + " data");
  std::string why;
  const ffmpeg::Api* av = ffmpeg::Load(&why);
  if (!av) return fail(why);
  // FFmpeg's own messages would go to the terminal: every failure is told through `error`.
  static std::once_flag quiet;
  std::call_once(quiet, [av] { av->av_log_set_level(AV_LOG_QUIET); });
  const AVCodec* codec = av->avcodec_find_decoder(format == StillFormat::Png ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG);
  if (!codec) return fail(std::string("no ") + kind + " decoder in this FFmpeg");
  std::unique_ptr<AVCodecContext, CodecFree> ctx(av->avcodec_alloc_context3(codec));
  std::unique_ptr<AVFrame, FrameFree> frame(av->av_frame_alloc());
  std::unique_ptr<AVPacket, PacketFree> packet(av->av_packet_alloc());
  if (!ctx || !frame || !packet) return fail("out of memory");
  ctx->thread_count = 1;
  ctx->max_pixels = int64_t(maxSide) * maxSide;  // refused before the decoder makes room for them
  // Damage is an error, not a picture made of guesses.
  ctx->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM;
  if (av->avcodec_open2(ctx.get(), codec, nullptr) < 0)
    return fail(std::string("cannot start the ") + kind + " decoder");
  // The decoder reads a little past the end of its input: it gets zeroed padding to read.
  std::vector<uint8_t> data(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::memcpy(data.data(), bytes.data(), bytes.size());
  packet->data = data.data();
  packet->size = int(bytes.size());
  if (av->avcodec_send_packet(ctx.get(), packet.get()) < 0 || av->avcodec_send_packet(ctx.get(), nullptr) < 0)
    return fail(std::string("not a sound ") + kind);
  if (av->avcodec_receive_frame(ctx.get(), frame.get()) < 0) return fail(std::string("not a sound ") + kind);
  const int w = frame->width, h = frame->height;
  if (w <= 0 || h <= 0) return fail(std::string("a ") + kind + " without a size");
  if (w > maxSide || h > maxSide)
    return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " + std::to_string(maxSide) +
                " a side)");
  SwsContext* sws = nullptr;
  AVFrame* padded = nullptr;
  const bool converted = ConvertToRgba(*av, *frame, w, h, sws, padded, out, why);
  av->sws_freeContext(sws);
  av->av_frame_free(&padded);
  if (!converted) return fail(std::string("a ") + kind + ": " + why);
  return true;
}

}  // namespace tr
