// The hidden cheat menu: ten taps within five seconds of the newest toggle its panel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/presentation/Button.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/ScreensFixture.h"
#include "ui/CheatMenu.h"
#include "ui/CheatMenuImage.h"

namespace heist::test {
namespace {

struct Cheats : EngineFixture {
  CheatMenu* menu = nullptr;
  CheatMenuImage* image = nullptr;
  SceneObject* panel = nullptr;
  void Place(bool watch = true) {
    Build([&](Scene& s) {
      menu = &s.CreateObject("CheatMenu").AddComponent<CheatMenu>();
      panel = &s.CreateObject("Panel");
      panel->SetActive(false);
      menu->CheatMenuGO = panel;
      image = &s.CreateObject("Image").AddComponent<CheatMenuImage>();
      image->_cheatMenu = menu;
      image->_activateCheatMenu = watch;
    });
    RunFrames(1);
  }
  void TapAt(int frames) {  // a tap, then the frames until the next
    image->OnPointerClick({});
    RunFrames(frames);
  }
};

TEST_F(Cheats, TenQuickTapsShowThePanelAndTenMoreHideIt) {
  Place();
  for (int i = 0; i < 9; ++i) TapAt(24);  // one every 0.4 s
  EXPECT_FALSE(panel->ActiveSelf());
  TapAt(1);  // the tenth counts at the end of its frame
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(image->ClickTimes().empty());
  EXPECT_EQ(&*CheatMenu::Instance(), menu);  // the one placed with the level
  for (int i = 0; i < 9; ++i) TapAt(6);
  EXPECT_TRUE(panel->ActiveSelf());
  TapAt(1);
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(Cheats, OlderTapsFallOutOfTheWindowOnlyWhenANewerOnePushesThem) {
  Place();
  for (int i = 0; i < 9; ++i) TapAt(6);
  RunFrames(600);  // ten seconds: the nine stay until a new tap arrives
  EXPECT_EQ(image->ClickTimes().size(), 9u);
  TapAt(1);
  EXPECT_EQ(image->ClickTimes().size(), 1u);
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(Cheats, ATapExactlyFiveSecondsOlderThanTheNewestIsOut) {
  Place();
  RunFrames(14);  // 0.25 s in: times that floats hold exactly
  TapAt(60);
  TapAt(240);  // 1.25 s
  TapAt(0);    // 5.25 s: the first is exactly five seconds older
  RunFrames(1);
  EXPECT_EQ(image->ClickTimes(), (std::vector<float>{1.25f, 5.25f}));
}

TEST_F(Cheats, WithTheWatcherOffTapsAreRecordedButNeverCounted) {
  Place(false);
  for (int i = 0; i < 12; ++i) TapAt(2);
  EXPECT_EQ(image->ClickTimes().size(), 12u);
  EXPECT_FALSE(panel->ActiveSelf());
  menu->Activate();
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(menu->IsActive());
}

TEST_F(Cheats, TheImageTakesClicksDeliveredToItsObject) {
  Place();
  DeliverClick(image->Object(), {});
  EXPECT_EQ(image->ClickTimes().size(), 1u);
}

// The shipped level: the watcher is off unless the level is built with the cheat menu.
struct RealCheats : ScreensFixture {
  void TenTaps() {
    for (int i = 0; i < 10; ++i) {
      DeliverClick(*ui().cheatMenuImage, {});
      RunFrames(3);
    }
  }
};

TEST_F(RealCheats, TenTapsOnTheCornerOpenTheMenuOnlyInACheatsBuild) {
  Load();
  TenTaps();
  EXPECT_FALSE(ui().cheatMenu->CheatMenuGO->ActiveSelf()) << "players never stumble on it";
  EXPECT_FALSE(ui().cheatMenuImage->GetComponent<CheatMenuImage>()->_activateCheatMenu);

  cheats = true;
  Load();
  TenTaps();
  EXPECT_TRUE(ui().cheatMenu->CheatMenuGO->ActiveSelf());
  EXPECT_TRUE(CheatMenuImage()._activateCheatMenu) << "the component's own default";
}

}  // namespace
}  // namespace heist::test
