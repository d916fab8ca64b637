// FFmpeg, loaded the first time a clip or a picture is decoded instead of linked into the
// program: with what they pull in, its libraries are over a hundred, and every start would load
// and relocate them (a sixth of the time to the first frame) for videos that come much later.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace tr::ffmpeg {

// X(library, function): every FFmpeg function the decoders call, and the library it lives in.
#define TR_FFMPEG_FUNCTIONS(X)                                                                        \
  X(avformat, avformat_open_input)                                                                    \
  X(avformat, avformat_find_stream_info)                                                              \
  X(avformat, avformat_close_input)                                                                   \
  X(avformat, av_find_best_stream)                                                                    \
  X(avformat, av_read_frame)                                                                          \
  X(avformat, av_seek_frame)                                                                          \
  X(avformat, av_guess_frame_rate)                                                                    \
  X(avcodec, avcodec_find_decoder)                                                                    \
  X(avcodec, avcodec_alloc_context3)                                                                  \
  X(avcodec, avcodec_free_context)                                                                    \
  X(avcodec, avcodec_open2)                                                                           \
  X(avcodec, avcodec_parameters_to_context)                                                           \
  X(avcodec, avcodec_send_packet)                                                                     \
  X(avcodec, avcodec_receive_frame)                                                                   \
  X(avcodec, avcodec_flush_buffers)                                                                   \
  X(avcodec, av_packet_alloc)                                                                         \
  X(avcodec, av_packet_free)                                                                          \
  X(avcodec, av_packet_unref)                                                                         \
  X(avutil, av_frame_alloc)                                                                           \
  X(avutil, av_frame_free)                                                                            \
  X(avutil, av_frame_unref)                                                                           \
  X(avutil, av_frame_get_buffer)                                                                      \
  X(avutil, av_strerror)                                                                              \
  X(avutil, av_log_set_level)                                                                         \
  X(swscale, sws_getCachedContext)                                                                    \
  X(swscale, sws_freeContext)                                                                         \
  X(swscale, sws_scale)

// The functions, under their own names: api.avcodec_open2(...).
struct Api {
#define TR_FFMPEG_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
  TR_FFMPEG_FUNCTIONS(TR_FFMPEG_POINTER)
#undef TR_FFMPEG_POINTER
};

// The libraries of the FFmpeg the program was built against, loaded on the first call (from any
// thread); null when they cannot be, with *error naming the library or function that is missing.
// Later calls answer the same.
const Api* Load(std::string* error = nullptr);

}  // namespace tr::ffmpeg
