/*
 * Shows and hides a message window. OnCreated puts the object into the shared slot Instance reads,
 * so a later announcer replaces an earlier one.
 */
#include "ui/Announcer.h"

#include "flow/InstanceSlot.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"

namespace heist {

Ref<Announcer> Announcer::Instance() { return InstanceOf<Announcer>(); }

void Announcer::OnCreated() { InstanceOf<Announcer>() = this; }

void Announcer::Show(const std::string& text) {
  _announcementText->Text(text);
  _announcerWindow->SetActive(true);
}

void Announcer::Close() { _announcerWindow->SetActive(false); }

}  // namespace heist
