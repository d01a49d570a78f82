#pragma once
// Collector: the record of one character, the player's or a bot's. Holds the score (item points
// carried) and shows it as pockets, wears the leader's crown, carries the stun flag fights read,
// and forwards every score change to the round manager, the arm rig and the bot agent. Items that
// touch the character's body are counted here; fights with other characters are decided here
// too (CollectorFights.cpp).
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"

namespace heist {

class AiAgent;
class GameManager;
class PartsControl;
class PlayerMovement;
class SceneObject;

class Collector : public Component {
 public:
  Ref<GameManager> GM_;                 // the round manager, found at creation
  Ref<AiAgent> AI;                      // a bot's agent (tag "Enemy"); empty for the player
  Ref<PlayerMovement> PMove;            // the player's movement (tag "Player"); empty for bots
  Ref<PartsControl> partsControl;       // the arm-rig switch
  std::vector<Ref<SceneObject>> pockets;  // pocket visuals, index 0 first; at least twelve
  int pocketsDevider = 1;               // item points per pocket (> 0)
  int pocketsDeviderRemain = 0;         // score mod pocketsDevider, at the last change
  int pocketsNumber = 0;                // score / pocketsDevider, at the last change
  std::vector<Template> lostObjects;    // single items dropped when this character loses
  std::vector<Template> lostBags;       // full bags dropped when this character loses
  bool stunned = false;                 // held by a stun routine
  bool isPlayer = false;                // set from the tag at scene start
  Ref<Collector> hitTarget;             // the other side while a contact is handled
  Ref<SceneObject> _crown;              // shown above the leader

  // The score. Every change goes through the setter: re-rank, arms, bot, pockets.
  int PlayerScore() const { return _playerScore; }
  void PlayerScore(int value);

  void TurnOffPockets();
  void CanAttack();     // a bot may hunt; nothing for the player
  void CanNotAttack();
  void EnableCrown();
  void DisableCrown();

  // Scatters collectablesNumber points around currentParent as single items and bags, one per
  // 0.01 s of game time (CollectorFights.cpp).
  Routine LoseCollectables(int collectablesNumber, Ref<SceneObject> currentParent);

 protected:
  void OnCreated() override;
  void OnSceneStart() override;
  void OnCollisionStay(const Contact& contact) override;   // item arrival
  void OnCollisionBegin(const Contact& contact) override;  // fights (CollectorFights.cpp)

 private:
  // Writes the score through the property, recording why for the round trace.
  void ChangeScore(int value, std::string_view cause);
  void ShowPockets();
  void Stun(Collector& who);  // starts the stun routine its tag calls for

  int _playerScore = 0;
};

}  // namespace heist
