// Tyre marks: which template a background uses.
#include "game/vehicles/tire_indentation.h"

#include <gtest/gtest.h>

namespace tr {
namespace {

TEST(TyreMarks, ABackgroundWithoutItsOwnMarkUsesThePlainOne) {
  EXPECT_EQ(TireIndentation::TemplatePath(2), "Prefabs/Unit/IndentationComp/IndentationComp_2");
  EXPECT_EQ(TireIndentation::TemplatePath(1), "Prefabs/Unit/IndentationComp/IndentationComp");
  EXPECT_EQ(TireIndentation::TemplatePath(7), "Prefabs/Unit/IndentationComp/IndentationComp");
}

}  // namespace
}  // namespace tr
