// Still pictures decoded with FFmpeg: JPEGs from outside (downloaded splash and button images) go
// through its decoder, which is fuzzed far harder than the single-header one the game uses for PNG.
#pragma once
#include "engine/render/ui_draw.h"

#include <string>
#include <string_view>

namespace tr {

// Decodes the JPEG in `bytes` into `out` as RGBA. Pictures over `maxSide` pixels a side are
// refused. False with `error` set to the cause.
bool DecodeJpeg(std::string_view bytes, Image& out, std::string& error, int maxSide = 4096);

}  // namespace tr
