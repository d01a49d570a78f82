#pragma once
// AiDetector: a bot's item sensor, on a direct child of the bot's root that carries a trigger
// volume. An item passing through it redirects the bot once, until the bot next takes an item;
// it never takes the bot off the player.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class AiAgent;

class AiDetector : public Component {
 public:
  Ref<AiAgent> _ai;  // the agent of the parent object, fetched at creation

 protected:
  void OnCreated() override;
  // While an item stays inside: from the second step of its overlap on, not on the first.
  void OnTriggerStay(const Contact& contact) override;
};

}  // namespace heist
