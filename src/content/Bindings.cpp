/*
 * Subscribes its handlers once, at scene start; each handler holds its own copy of the handle and
 * tests it before use on every event.
 */
#include "content/Bindings.h"

#include "characters/PlayerMovement.h"
#include "flow/Communicator.h"

namespace heist::content {

void MovementBinding::OnSceneStart() {
  Communicator& hub = *Communicator::Instance();
  Ref<PlayerMovement> move = movement;
  hub.OnGameStart.Subscribe(*this, [move] {
    if (move) move->AllowMovement();
  });
  for (auto* ended : {&hub.OnWin, &hub.OnLoose})
    ended->Subscribe(*this, [move] {
      if (move) move->BanMovement();
    });
}

}  // namespace heist::content
