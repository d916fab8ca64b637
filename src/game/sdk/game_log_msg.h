// Names of the game's analytics events and their parameter keys. Keys ending in _l carry
// integers, keys ending in _s carry text.
#pragma once

namespace tr::GameLogMsg {

// Race.
inline constexpr const char* MainShow = "MainShow";
// The string, not the identifier, is what gets sent. Renaming a constant leaves the analytics
// unchanged, while editing its text makes the event appear under another name.
inline constexpr const char* StartGame = "StartGame";
inline constexpr const char* GameWin = "GameWin";
inline constexpr const char* GameOver = "GameOver";
// This and the next two are event names of their own beside GameOver, not parameters of it;
// parameter keys have a separate group at the end.
inline constexpr const char* GameOverPos = "GameOverPos";
inline constexpr const char* GameOverTime = "GameOverTime";
inline constexpr const char* GameOverCount = "GameOverCount";
inline constexpr const char* FPSGame = "FPSGame";
// Panels, vehicles and progression.
inline constexpr const char* SkinShow = "SkinShow";
inline constexpr const char* ShopShow = "ShopShow";
inline constexpr const char* SelectCar = "SelectCar";
inline constexpr const char* GetCar = "GetCar";
inline constexpr const char* GetCarInShop = "GetCarInShop";
inline constexpr const char* FreeGems = "FreeGems";
inline constexpr const char* LevelUpGoldValue = "LevelUpGoldValue";
inline constexpr const char* LevelUpBoost = "LevelUpBoost";
inline constexpr const char* GetMission = "GetMission";
inline constexpr const char* FinishMission = "FinishMission";
inline constexpr const char* GetBox = "GetBox";
inline constexpr const char* BoxReward = "BoxReward";
// Tutorial.
inline constexpr const char* TrainStart = "TrainStart";
// Each tutorial step has its own event name, so the step is told by the name and not by a
// parameter.
inline constexpr const char* TrainStraight = "TrainStraight";
inline constexpr const char* TrainFlipLand = "TrainFlipLand";
inline constexpr const char* TrainFirstWall = "TrainFirstWall";
inline constexpr const char* TrainSecondWall = "TrainSecondWall";
inline constexpr const char* TrainLastCar = "TrainLastCar";
inline constexpr const char* TrainFinish = "TrainFinish";
// The interstitial after the result (with its leading blank).
inline constexpr const char* IAD_play = " IAD_play";

// Rewarded-video funnel: offers on screen.
inline constexpr const char* Revive_home_Show = "Revive_home_Show";
// Case is part of a name: the home events use a small h while their neighbours are capitalised,
// and _Show has a capital where _open and _finish do not.
inline constexpr const char* Revive_Mission_Show = "Revive_Mission_Show";
inline constexpr const char* Revive_Shop_Show = "Revive_Shop_Show";
inline constexpr const char* Revive_Reborn_Show = "Revive_Reborn_Show";
// One show event can lead to several opens: this one is followed by EndGold, EndGems and EndCar
// opens, which share Revive_End_finish.
inline constexpr const char* Revive_End_Show = "Revive_End_Show";
inline constexpr const char* Revive_Box_Show = "Revive_Box_Show";
inline constexpr const char* Revive_Car_Show = "Revive_Car_Show";
// Opens (also the ad triggers) and finishes.
inline constexpr const char* Revive_home_open = "Revive_home_open";
inline constexpr const char* Revive_home_finish = "Revive_home_finish";
// Skip and refresh share Revive_Mission_Show, but each has its own open and finish.
inline constexpr const char* Revive_MissionSkip_open = "Revive_MissionSkip_open";
inline constexpr const char* Revive_MissionSkip_finish = "Revive_MissionSkip_finish";
inline constexpr const char* Revive_MissionRefresh_open = "Revive_MissionRefresh_open";
inline constexpr const char* Revive_MissionRefresh_finish = "Revive_MissionRefresh_finish";
// The car and gems opens share Revive_Shop_finish, so only the open event tells which of the two
// was chosen.
inline constexpr const char* Revive_ShopCar_open = "Revive_ShopCar_open";
inline constexpr const char* Revive_ShopGems_open = "Revive_ShopGems_open";
inline constexpr const char* Revive_Shop_finish = "Revive_Shop_finish";
// The plain case, with one show, one open and one finish.
inline constexpr const char* Revive_Reborn_open = "Revive_Reborn_open";
inline constexpr const char* Revive_Reborn_finish = "Revive_Reborn_finish";
inline constexpr const char* Revive_EndGold_open = "Revive_EndGold_open";
inline constexpr const char* Revive_EndGems_open = "Revive_EndGems_open";
inline constexpr const char* Revive_EndCar_open = "Revive_EndCar_open";
inline constexpr const char* Revive_End_finish = "Revive_End_finish";
inline constexpr const char* Revive_Car_open = "Revive_Car_open";
inline constexpr const char* Revive_Car_finish = "Revive_Car_finish";
// CarBuy has its own open and finish but no show event of its own in the list above.
inline constexpr const char* Revive_CarBuy_open = "Revive_CarBuy_open";
inline constexpr const char* Revive_CarBuy_finish = "Revive_CarBuy_finish";
// Gold and gems again share one finish, as in the shop.
inline constexpr const char* Revive_BoxGold_open = "Revive_BoxGold_open";
inline constexpr const char* Revive_BoxGems_open = "Revive_BoxGems_open";
inline constexpr const char* Revive_Box_finish = "Revive_Box_finish";

// Parameter keys.
inline constexpr const char* position_x_l = "position_x_l";
// With an int vector, a value of 12 under such a key goes out as an integer through LogWithXAL and
// as the text "12" through Flurry or Branch.
inline constexpr const char* position_y_l = "position_y_l";
inline constexpr const char* selection_position_l = "selection_position_l";
// A LogWith call takes one value type for all its keys, so combining an _s key with an _l key in
// one call means passing the number as text.
inline constexpr const char* id_s = "id_s";
inline constexpr const char* position_s = "position_s";

// Offer values of the show events.
inline constexpr int kOfferReady = 1;
// Both offer values are non-zero, so they must be compared with the constants and not tested as a
// boolean.
inline constexpr int kOfferNotReady = 2;

}  // namespace tr::GameLogMsg
