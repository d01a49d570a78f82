// The notice: a line on every screen while the game cannot keep the player's progress, saying
// why; the reasons belong to the run and outlive the level's reloads.
#include "ui/Notice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/presentation/Label.h"
#include "support/ScreensFixture.h"
#include "ui/WinScreen.h"

namespace heist::test {
namespace {

struct NoticeShown : ScreensFixture {
  Notice& notice() { return *engine->CurrentScene().FindObjectOfType<Notice>(); }
  bool Up() { return notice()._panel->ActiveInScene(); }
  std::string Line() { return notice()._text->Text(); }
};

TEST_F(NoticeShown, TheFirstRaisedReasonIsShownUntilClearedAndOutlivesAReload) {
  Load();
  EXPECT_FALSE(Up()) << "nothing to say: no notice";
  Notices& notices = engine->Service<Notices>();
  notices.Raise(NoticeReason::ProgressNotSaved);
  RunFrames(1);
  ASSERT_TRUE(Up());
  EXPECT_EQ(Line(), NoticeText(NoticeReason::ProgressNotSaved));
  // A profile in memory says why first; the other reason shows again once it goes.
  notices.Raise(NoticeReason::ProfileInUse);
  RunFrames(1);
  EXPECT_EQ(Line(), NoticeText(NoticeReason::ProfileInUse));
  notices.Clear(NoticeReason::ProfileInUse);
  RunFrames(1);
  EXPECT_EQ(Line(), NoticeText(NoticeReason::ProgressNotSaved));

  // Each reason has its own line, and each says progress is not kept.
  for (const NoticeReason r : {NoticeReason::ProfileInUse, NoticeReason::ProgressNotSaved, NoticeReason::StorageRefused,
                               NoticeReason::PracticeLink})
    EXPECT_NE(std::string(NoticeText(r)).find("not being saved"), std::string::npos);
  EXPECT_NE(NoticeText(NoticeReason::ProfileInUse), NoticeText(NoticeReason::StorageRefused));

  // The next load shows it from its first frame; while paused too.
  Tap();
  EndRound();
  ui().winScreen->Claim(false);
  const auto loads = engine->LoadsCompleted();
  for (int i = 0; i < 600 && engine->LoadsCompleted() == loads; ++i) RunFrames(1);
  ASSERT_NE(engine->LoadsCompleted(), loads);
  RunFrames(1);
  EXPECT_TRUE(Up());
  EXPECT_EQ(Line(), NoticeText(NoticeReason::ProgressNotSaved));
  notices.Clear(NoticeReason::ProgressNotSaved);
  RunFrames(1);
  EXPECT_FALSE(Up());
}

}  // namespace
}  // namespace heist::test
