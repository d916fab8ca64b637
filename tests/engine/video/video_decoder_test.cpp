// Decoding a clip the test encodes itself (MPEG-4 in an .mp4, five flat colours): every frame
// comes out scaled with the right colour, the clip loops after a rewind, and files that are
// missing or not video fail with the file named.
#include "engine/video/video_decoder.h"
#include "tests/support/temp_dir.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <fstream>

namespace tr {
namespace {

struct Rgb {
  int r, g, b;
};
const std::vector<Rgb> kColours{{230, 30, 30}, {30, 230, 30}, {30, 30, 230}, {230, 230, 30}, {240, 240, 240}};

// BT.601 limited range, as the decoder's conversion expects.
void FillYuv(AVFrame* f, Rgb c) {
  int y = int(16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b);
  int u = int(128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b);
  int v = int(128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b);
  for (int row = 0; row < f->height; ++row) memset(f->data[0] + row * f->linesize[0], y, size_t(f->width));
  for (int row = 0; row < f->height / 2; ++row) {
    memset(f->data[1] + row * f->linesize[1], u, size_t(f->width / 2));
    memset(f->data[2] + row * f->linesize[2], v, size_t(f->width / 2));
  }
}

// Writes the colours as one frame each; false when this FFmpeg has no MPEG-4 encoder.
bool WriteClip(const std::string& path) {
  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!enc) return false;
  AVFormatContext* fmt = nullptr;
  avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str());
  AVStream* st = avformat_new_stream(fmt, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(enc);
  c->width = 64;
  c->height = 48;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = {1, 10};
  c->framerate = {10, 1};
  c->gop_size = 1;
  c->qmax = 3;
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, enc, nullptr) < 0) return false;
  avcodec_parameters_from_context(st->codecpar, c);
  st->time_base = c->time_base;
  avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (avformat_write_header(fmt, nullptr) < 0) return false;
  AVFrame* f = av_frame_alloc();
  f->format = c->pix_fmt;
  f->width = c->width;
  f->height = c->height;
  av_frame_get_buffer(f, 0);
  AVPacket* p = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(c, p) == 0) {
      p->duration = 1;  // without it the container's edit list drops the last frame
      av_packet_rescale_ts(p, c->time_base, st->time_base);
      p->stream_index = st->index;
      av_interleaved_write_frame(fmt, p);
    }
  };
  for (size_t i = 0; i < kColours.size(); ++i) {
    av_frame_make_writable(f);
    FillYuv(f, kColours[i]);
    f->pts = int64_t(i);
    avcodec_send_frame(c, f);
    drain();
  }
  avcodec_send_frame(c, nullptr);
  drain();
  av_write_trailer(fmt);
  avio_closep(&fmt->pb);
  av_packet_free(&p);
  av_frame_free(&f);
  avcodec_free_context(&c);
  avformat_free_context(fmt);
  return true;
}

Rgb Centre(const Image& img) {
  const uint8_t* p = &img.pixels[(size_t(img.height / 2) * size_t(img.width) + size_t(img.width / 2)) * 4];
  return {p[0], p[1], p[2]};
}

void ExpectColour(Rgb got, Rgb want, size_t frame) {
  EXPECT_NEAR(got.r, want.r, 12) << "frame " << frame;
  EXPECT_NEAR(got.g, want.g, 12) << "frame " << frame;
  EXPECT_NEAR(got.b, want.b, 12) << "frame " << frame;
}

TEST(VideoDecoder, FramesInOrderScaledAndLooping) {
  test::TempDir dir;
  std::string clip = dir.File("clip.mp4");
  if (!WriteClip(clip)) GTEST_SKIP() << "no MPEG-4 encoder in this FFmpeg";
  VideoDecoder d;
  ASSERT_TRUE(d.Open(clip, 32, 32)) << d.error();
  EXPECT_EQ(d.width(), 64);
  EXPECT_EQ(d.height(), 48);
  EXPECT_NEAR(d.frameRate(), 10, 0.01);
  Image img;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < kColours.size(); ++i) {
      ASSERT_TRUE(d.ReadFrame(img)) << "pass " << pass << " frame " << i << " " << d.error();
      EXPECT_EQ(img.width, 32);
      EXPECT_EQ(img.height, 32);
      EXPECT_EQ(img.pixels.size(), 32u * 32u * 4u);
      EXPECT_EQ(img.pixels[3], 255);
      ExpectColour(Centre(img), kColours[i], i);
      EXPECT_NEAR(d.frameTime(), 0.1 * double(i), 1e-6);
    }
    EXPECT_FALSE(d.ReadFrame(img));  // the end
    EXPECT_TRUE(d.error().empty()) << d.error();
    ASSERT_TRUE(d.Rewind()) << d.error();
  }
  EXPECT_EQ(img.version, 10u);
}

TEST(VideoDecoder, MissingAndNonVideoFilesFailNamingTheFile) {
  test::TempDir dir;
  std::ofstream(dir.File("junk.mp4"), std::ios::binary) << std::string(4096, 'j');
  std::ofstream(dir.File("empty.mp4"), std::ios::binary);
  for (std::string name : {"missing.mp4", "junk.mp4", "empty.mp4"}) {
    VideoDecoder d;
    EXPECT_FALSE(d.Open(dir.File(name))) << name;
    EXPECT_NE(d.error().find(dir.File(name)), std::string::npos) << d.error();
    EXPECT_FALSE(d.isOpen());
    Image img;
    EXPECT_FALSE(d.ReadFrame(img));
  }
}

}  // namespace
}  // namespace tr
