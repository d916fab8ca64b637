// Draws a UiDrawList on the CPU (bilinear sampling, alpha blending), so tests can look at
// what the UI would show, and write it to a PNG for a person to look at.
#pragma once
#include "engine/render/ui_draw.h"

#include <string>

namespace tr::ui::test {

// RGBA8 picture of the list over an opaque background.
tr::Image Rasterize(const UiDrawList& list, int width, int height, Color background = Color(0, 0, 0, 1));
bool SavePng(const tr::Image& img, const std::string& file);

}  // namespace tr::ui::test
