// Images (a sprite drawn simple, 9-sliced or filled horizontally, vertically or radially) and
// raw images (any picture, with a uv rectangle).
#pragma once
#include "engine/ui/enum_field.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprites.h"

#include <string>

namespace tr::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
// Fill origins: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; radial Bottom 0,
// Right 1, Top 2, Left 3.

class Image : public Graphic {
 public:
  ImageType type = ImageType::Simple;  // "imageType" in layouts ("type" names the component there)
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool fillCenter = true;
  bool preserveAspect = false;
  // Sliced borders are the sprite's pixels times this.
  float pixelsPerUnitMultiplier = 1;

  // By name from Sprites; an empty name draws plain colour.
  const std::string& spriteName() const { return spriteName_; }
  void SetSprite(const std::string& name);
  void SetSprite(std::shared_ptr<const Sprite> s);
  const std::shared_ptr<const Sprite>& sprite();
  // Drawn instead of the sprite while set (a button's pressed sprite); null clears it.
  void SetOverrideSprite(std::shared_ptr<const Sprite> s) { override_ = std::move(s); }
  // Sets the rect to the sprite's pixel size.
  void SetNativeSize();

  void Populate(UiMesh& mesh, const PopulateContext& ctx) override;
  std::shared_ptr<const tr::Image> texture() const override;

  static void Reflect(Fields<Image>& f);

 private:
  void Resolve();
  std::string spriteName_;
  std::shared_ptr<const Sprite> sprite_;
  std::shared_ptr<const Sprite> override_;
  std::string lastMissing_;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<const tr::Image> picture;
  // x, y, width, height across the picture; y runs down from its top row.
  Rect uvRect{0, 0, 1, 1};

  void Populate(UiMesh& mesh, const PopulateContext& ctx) override;
  std::shared_ptr<const tr::Image> texture() const override { return picture; }
  static void Reflect(Fields<RawImage>& f) { f.Base<Graphic>()("uvRect", &RawImage::uvRect); }
};

}  // namespace tr::ui

TR_UI_ENUM_FIELD(tr::ui::ImageType, {"Simple", tr::ui::ImageType::Simple}, {"Sliced", tr::ui::ImageType::Sliced},
                 {"Filled", tr::ui::ImageType::Filled});
TR_UI_ENUM_FIELD(tr::ui::FillMethod, {"Horizontal", tr::ui::FillMethod::Horizontal},
                 {"Vertical", tr::ui::FillMethod::Vertical}, {"Radial360", tr::ui::FillMethod::Radial360});
