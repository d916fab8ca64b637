// Decoded FFmpeg frames to the game's RGBA images, for the clip decoder and the still pictures.
#pragma once
#include "engine/render/ui_draw.h"

#include <string>

struct AVFrame;
struct SwsContext;

namespace tr {

namespace ffmpeg {
struct Api;
}

// Converts `frame` to `outW` x `outH` RGBA in `out`. The converter writes whole blocks of pixels,
// past the end of a row that is not a multiple of its block, so it writes into `padded` (a frame
// with padded rows, made or remade to size here and kept by the caller between frames) and the rows
// are copied out of it. `sws` is the converter, kept the same way. `av` is the loaded FFmpeg.
// False with `error` set.
bool ConvertToRgba(const ffmpeg::Api& av, const AVFrame& frame, int outW, int outH, SwsContext*& sws,
                   AVFrame*& padded, Image& out, std::string& error);

}  // namespace tr
