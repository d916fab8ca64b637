// Pictures read from files for the promotion views (downloaded splash and button images).
#pragma once
#include "engine/render/ui_draw.h"

#include <memory>
#include <string>

namespace tr {

// Reads a PNG or JPEG at `path` (a "file://" prefix is allowed) as RGBA. Null with `error` set
// (naming the file and the cause) when it cannot be read.
std::shared_ptr<Image> LoadPictureFile(const std::string& path, std::string* error = nullptr);

// The size of the PNG at `path`, read from its header, as a picture without pixels: all that is
// needed where nothing is drawn. Null with `error` set when it is not a PNG.
std::shared_ptr<Image> ReadPictureSize(const std::string& path, std::string* error = nullptr);

// A download check (net::BodyCheck) for pictures: empty when the file decodes whole, otherwise
// why not.
std::string CheckPictureFile(const std::string& path);

}  // namespace tr
