// Texts: a UTF-8 string in the game's bold font (or the regular one), 9-way alignment, word
// wrap, best fit and an optional outline. Glyphs are rasterised at the size they take on the
// screen (in a few steps), so text stays sharp at any screen size.
#pragma once
#include "engine/render/font.h"
#include "engine/ui/enum_field.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace tr::ui {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal = 0, Bold = 1 };
enum class HorizontalWrap { Wrap = 0, Overflow = 1 };
enum class VerticalWrap { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let taps through to the button under them

  std::string text;
  int fontSize = 40;  // line height (ascent to descent) in canvas units
  FontStyle fontStyle = FontStyle::Bold;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Overflow;
  float lineSpacing = 1;
  // Shrinks (or grows) the size between minSize and maxSize until the text fits its rect.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 0;  // 0: fontSize
  float outlineWidth = 0;  // canvas units; 0 draws no outline
  Color outlineColor{0, 0, 0, 0.5f};

  void SetText(std::string s) { text = std::move(s); }
  // The size used in the last layout (best fit may pick another than fontSize).
  int shownFontSize() const { return shownSize_; }
  // Width and height the text takes unwrapped, in canvas units.
  Vec2 PreferredSize() const;
  // Lines after wrapping at `width` canvas units (width <= 0: no wrap) at a size.
  std::vector<std::string> WrapLines(float width, int size) const;

  void Populate(UiMesh& mesh, const PopulateContext& ctx) override;
  std::shared_ptr<const tr::Image> texture() const override;

  static void Reflect(Fields<Text>& f);

 private:
  int FitSize(const Rect& r) const;
  std::shared_ptr<Font> font_;
  int shownSize_ = 0;
};

// The font of a style at (about) a pixel height; null when the font file cannot be read.
std::shared_ptr<Font> UiFont(FontStyle style, float pixelHeight);
// The raster every text is measured on (in the default bold style).
std::shared_ptr<Font> MeasuringFont();

}  // namespace tr::ui

TR_UI_ENUM_FIELD(tr::ui::TextAnchor, {"UpperLeft", tr::ui::TextAnchor::UpperLeft},
                 {"UpperCenter", tr::ui::TextAnchor::UpperCenter}, {"UpperRight", tr::ui::TextAnchor::UpperRight},
                 {"MiddleLeft", tr::ui::TextAnchor::MiddleLeft}, {"MiddleCenter", tr::ui::TextAnchor::MiddleCenter},
                 {"MiddleRight", tr::ui::TextAnchor::MiddleRight}, {"LowerLeft", tr::ui::TextAnchor::LowerLeft},
                 {"LowerCenter", tr::ui::TextAnchor::LowerCenter}, {"LowerRight", tr::ui::TextAnchor::LowerRight});
TR_UI_ENUM_FIELD(tr::ui::FontStyle, {"Normal", tr::ui::FontStyle::Normal}, {"Bold", tr::ui::FontStyle::Bold});
TR_UI_ENUM_FIELD(tr::ui::HorizontalWrap, {"Wrap", tr::ui::HorizontalWrap::Wrap},
                 {"Overflow", tr::ui::HorizontalWrap::Overflow});
TR_UI_ENUM_FIELD(tr::ui::VerticalWrap, {"Truncate", tr::ui::VerticalWrap::Truncate},
                 {"Overflow", tr::ui::VerticalWrap::Overflow});
