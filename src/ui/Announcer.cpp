#include "ui/Announcer.h"

#include "platform/Label.h"
#include "platform/RunContext.h"
#include "platform/SceneObject.h"

namespace heist {

namespace {
struct Statics {
  Ref<Announcer> instance;
};
}  // namespace

Ref<Announcer> Announcer::Instance() { return RunContext::Current().Get<Statics>().instance; }

void Announcer::OnCreated() { RunContext::Current().Get<Statics>().instance = this; }

void Announcer::Show(const std::string& text) {
  _announcementText->Text(text);
  _announcerWindow->SetActive(true);
}

void Announcer::Close() { _announcerWindow->SetActive(false); }

}  // namespace heist
