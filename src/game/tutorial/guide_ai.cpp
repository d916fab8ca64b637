/*
 * Drives the Vehicles component on its own object, remembering the last step's floating state so
 * that take-off triggers the stunt call once.
 */
#include "game/tutorial/guide_ai.h"

#include "game/flow/game_manager.h"
#include "game/vehicles/player.h"
#include "game/vehicles/vehicles.h"

namespace tr {

void GuideAI::Awake() { car = gameObject()->GetComponent<Vehicles>(); }

void GuideAI::FixedUpdate() {
  // Cars made before the start stand on the grid.
  if (!car || GameManager::isOutOfGame) return;
  if (car->isFloating) {
    if (!wasFloating) car->OnStuntJumping();
  } else {
    Player* p = Player::GetPlayer();
    // At 25 ahead with stopDistance 20 the car slows down; at 15 ahead, behind, or without a
    // player vehicle it runs.
    if (!p || !p->car || car->posistion().z - p->position().z < stopDistance)
      car->OnCarRunning();
    else
      car->OnCarSlowDown();
  }
  wasFloating = car->isFloating;
}

}  // namespace tr
