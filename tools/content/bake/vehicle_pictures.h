// The garage's and shop's vehicle pictures: every vehicle template drawn by the renderer off
// screen, three quarters from the front, on a clear background, one PNG per vehicle id.
#pragma once
#include <string>

namespace tr::content {

constexpr int kVehiclePictureWidth = 256, kVehiclePictureHeight = 160;

// Writes <folder>/<id>.png for every vehicle of the table; 0 when all were written.
int WriteVehiclePictures(const std::string& folder);

}  // namespace tr::content
