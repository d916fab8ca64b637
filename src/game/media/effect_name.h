// The names of the game's placed effects: each is the object name of an effect template that
// EffectManager lists.
#pragma once
#include <array>

namespace tr {

struct EffectName {
  // The vehicle blows up after turning over.
  static constexpr const char* Explore = "Effect_ZhuangJi_A_01";
  // A coin or a lucky box is picked up.
  static constexpr const char* GoldEffect = "Gold_Effect";
  // Dust where a vehicle lands after a jump.
  static constexpr const char* OnFloor = "Effect_LuoDiYanChen_01 1";
  // The box burst that follows the player for a moment.
  static constexpr const char* LuckyBoxEffect = "LuckyBoxEffect";
  // Upgrades bought, shown at the player's vehicle.
  static constexpr const char* CoinValueLevelUp = "Effect_UI_Coinvalue_A_02";
  static constexpr const char* FlipBoostLevelUp = "Effect_UI_FlipBoost_A_02";

  static constexpr std::array<const char*, 6> All = {Explore, GoldEffect, OnFloor, LuckyBoxEffect, CoinValueLevelUp,
                                                      FlipBoostLevelUp};
};

}  // namespace tr
