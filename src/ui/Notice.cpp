/*
 * Picks the highest-ranked raised reason and mirrors it in a label and its panel, asking the
 * service afresh on each call.
 */
#include "ui/Notice.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/presentation/Label.h"

namespace heist {

std::string_view NoticeText(NoticeReason reason) {
  switch (reason) {
    case NoticeReason::ProfileInUse: return "Open in another window: progress is not being saved";
    case NoticeReason::ProgressNotSaved: return "Progress is not being saved";
    case NoticeReason::StorageRefused: return "This browser keeps no storage: progress is not being saved";
    case NoticeReason::PracticeLink: return "A practice link: progress is not being saved";
  }
  // Covers a value outside the enumeration with the general line.
  return "Progress is not being saved";
}

const NoticeReason* Notices::Shown() const {
  // The pointer returned is into order_, so it stays valid as long as the service does.
  for (const NoticeReason& r : order_)
    if (Raised(r)) return &r;
  return nullptr;
}

void Notice::Show() {
  // A run without the service counts as having no reason, and the panel hides.
  const Notices* notices = GetEngine().FindService<Notices>();
  const NoticeReason* reason = notices ? notices->Shown() : nullptr;
  if (reason) _text->Text(std::string(NoticeText(*reason)));
  // Switches the panel only when its state differs.
  if (_panel->ActiveSelf() != (reason != nullptr)) _panel->SetActive(reason != nullptr);
}

}  // namespace heist
