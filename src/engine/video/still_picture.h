// Still pictures decoded with FFmpeg: pictures from outside (downloaded splash and button images)
// go through its decoders, which are fuzzed far harder than the single-header image library.
#pragma once
#include "engine/render/ui_draw.h"

#include <string>
#include <string_view>

namespace tr {

enum class StillFormat { Png, Jpeg };

// Decodes the picture in `bytes` into `out` as RGBA (no alpha in the file: opaque). Pictures over
// `maxSide` pixels a side are refused. False with `error` set to the cause.
bool DecodeStill(StillFormat format, std::string_view bytes, Image& out, std::string& error, int maxSide = 4096);

}  // namespace tr
