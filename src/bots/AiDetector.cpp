#include "bots/AiDetector.h"

#include "bots/AiAgent.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"

namespace heist {

void AiDetector::OnCreated() {
  SceneObject* parent = Object().Parent();
  _ai = parent ? parent->GetComponent<AiAgent>() : nullptr;
}

void AiDetector::OnTriggerStay(const Contact& contact) {
  SceneObject& other = contact.other;
  if (other.Layer() != Layers::Collectable) return;
  AiAgent* ai = _ai.Get();
  if (ai == nullptr || ai->switchedTarget) return;
  // A bot after the player is not distracted; one after another bot can be.
  const SceneObject* current = ai->target.Get();
  if (current != nullptr && current->CompareTag("Player")) return;
  ai->target = Ref<SceneObject>(other);
  ai->switchedTarget = true;
  ai->TraceState();
}

}  // namespace heist
