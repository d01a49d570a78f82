#pragma once
// Notice: one small line that stays on screen while the game cannot keep the player's progress,
// saying why. The reasons are raised on the run (the Notices service), so they outlive the level's
// reloads; each load's Notice component shows the first raised reason in its label, or hides.
// The window raises ProfileInUse and ProgressNotSaved; the browser raises StorageRefused where
// it gets no lasting storage, and PracticeLink where a link that sets the level plays on a copy.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/EngineService.h"
#include "platform/core/Handle.h"

namespace heist {

class Label;
class SceneObject;

enum class NoticeReason : int {
  ProfileInUse,      // another game holds the profile: this one plays from memory
  ProgressNotSaved,  // the profile's settings could not be written
  StorageRefused,    // the browser gives the page no lasting storage
  PracticeLink,      // a link that sets the level plays on a copy: the stored progress stays
};
inline constexpr int kNoticeReasons = 4;

// The line shown for a reason.
std::string_view NoticeText(NoticeReason reason);

class Notices : public EngineService {
 public:
  void Raise(NoticeReason reason) { raised_[static_cast<int>(reason)] = true; }
  void Clear(NoticeReason reason) { raised_[static_cast<int>(reason)] = false; }
  bool Raised(NoticeReason reason) const { return raised_[static_cast<int>(reason)]; }
  // The reason shown: the first raised, in the order of the enumeration; nullptr when none is.
  const NoticeReason* Shown() const;

 private:
  bool raised_[kNoticeReasons] = {};
  NoticeReason order_[kNoticeReasons] = {NoticeReason::ProfileInUse, NoticeReason::ProgressNotSaved,
                                         NoticeReason::StorageRefused, NoticeReason::PracticeLink};
};

class Notice : public Component {
 public:
  Ref<SceneObject> _panel;  // shown while a reason is raised
  Ref<Label> _text;         // the reason's line

 protected:
  void OnSceneStart() override { Show(); }
  void OnFrame() override { Show(); }

 private:
  void Show();
};

}  // namespace heist
