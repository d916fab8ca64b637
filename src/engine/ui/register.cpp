/*
 * Ties UI component types to the strings they are registered under, all in one function that has
 * to be called, since nothing here registers itself during static initialisation.
 */
#include "engine/ui/register.h"

#include "engine/ui/skeleton_animation.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"

namespace tr {

void RegisterUiComponents() {
  ComponentRegistry::Register<ui::RectTransform>("RectTransform");
  ComponentRegistry::Register<ui::Canvas>("Canvas");
  ComponentRegistry::Register<ui::SkeletonAnimation>("SkeletonAnimation");
  // CanvasGroup, Mask and RawImage come in through the headers above; none has a header of its own
  // name here.
  ComponentRegistry::Register<ui::CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<ui::Mask>("Mask");
  ComponentRegistry::Register<ui::Image>("Image");
  ComponentRegistry::Register<ui::RawImage>("RawImage");
  ComponentRegistry::Register<ui::Text>("Text");
  ComponentRegistry::Register<ui::Button>("Button");
  ComponentRegistry::Register<ui::Scrollbar>("Scrollbar");
}

}  // namespace tr
