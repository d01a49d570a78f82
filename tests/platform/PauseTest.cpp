// The engine's pause: what stands still, what runs while paused, and that the level goes on
// exactly where it stood.
#include <gtest/gtest.h>

#include <string>

#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/animation/TweenService.h"
#include "support/PhysicsScene.h"

namespace heist::test {
namespace {

// Waits once on each kind of clock and notes the frame it came back in.
class Waiter : public Component {
 public:
  // Zero stands for "has not come back yet", which the checks below rely on while the waits are
  // still pending.
  std::int64_t scaledAt = 0, realAt = 0, nextAt = 0, untilAt = 0;
  int untilChecks = 0;
  Routine Scaled(float s) {
    co_await WaitSeconds{s};
    scaledAt = Time().FrameCount();
  }
  Routine Real(float s) {
    co_await WaitRealSeconds{s};
    realAt = Time().FrameCount();
  }
  Routine Next() {
    co_await NextFrame{};
    nextAt = Time().FrameCount();
  }
  Routine Until() {
    // The predicate counts its own calls and turns true on the third, so the frame it returns in
    // also shows when it was first asked: first asked in frame n, it comes back in n + 2.
    WaitUntil wait{[this] { return ++untilChecks >= 3; }};
    co_await wait;
    untilAt = Time().FrameCount();
  }
};

using Paused = PhysicsFixture;

TEST_F(Paused, NothingOfTheLevelMovesAndEveryWaitGoesOnWithWhatItHadLeft) {
  SceneObject* box = nullptr;
  SceneObject* slider = nullptr;
  RecordingComponent* level = nullptr;
  RecordingComponent* menu = nullptr;
  Waiter* waiter = nullptr;
  Waiter* menuWaiter = nullptr;
  Build([&](Scene& s) {
    Floor(s);
    box = &DynamicBox(s, "Box", {0, 5, 0});
    slider = &s.CreateObject("Slider");
    level = &Record(s.CreateObject("Level"));
    waiter = &level->Object().AddComponent<Waiter>();
    SceneObject& menuRoot = s.CreateObject("Menu");
    menuRoot.SetProcessMode(ProcessMode::Always);
    menu = &Record(s.CreateObject("Item", &menuRoot));  // inherits the menu's mode
    menuWaiter = &menu->Object().AddComponent<Waiter>();
  });
  RunFrames(1);
  engine->Service<TweenService>().MoveX(*slider, 10.0f, 1.0f).SetEase(Ease::Linear);
  waiter->StartRoutine(waiter->Scaled(1.0f));
  waiter->StartRoutine(waiter->Real(1.0f));
  // The one-second waits are counted from here, at 60 frames to the second: 30 frames run before
  // the pause and 30 after it.
  const std::int64_t started = engine->Time().FrameCount();
  RunFrames(30);  // half of every wait

  const GameTime& t = engine->Time();
  // These are copies taken at the last running frame. t is a reference, so reading through it
  // later gives the clocks as they then stand.
  const Ticks real = t.RealNow(), scaled = t.ScaledNow(), ui = t.InterfaceNow();
  const std::int64_t steps = t.StepCount();
  const Vec3 boxAt = box->Position();
  const float sliderX = slider->Position().x;
  const int levelFrames = level->frames, menuFrames = menu->frames;
  // Both routines start between the last running frame and the pause, so neither has had a frame
  // to resume in. They show that a wait begun just before the pause does not slip through it.
  waiter->StartRoutine(waiter->Next());
  waiter->StartRoutine(waiter->Until());
  // Half a second is 30 frames, so this wait must end inside the pause, although RealNow stands
  // still: a real-time wait on an object that always runs goes by the interface clock.
  menuWaiter->StartRoutine(menuWaiter->Real(0.5f));
  // Empties the log, so that the Matching checks below see only what was recorded during the
  // pause.
  Take();

  const int pausedFrames = 600;  // ten seconds away
  engine->SetPaused(true);
  RunFrames(pausedFrames);
  EXPECT_EQ(t.RealNow(), real);
  EXPECT_EQ(t.ScaledNow(), scaled);
  EXPECT_EQ(t.StepCount(), steps);
  EXPECT_EQ(box->Position(), boxAt) << "the world took no step";
  EXPECT_EQ(slider->Position().x, sliderX) << "the tween stood";
  EXPECT_EQ(level->frames, levelFrames);
  EXPECT_TRUE(Matching("Level.").empty()) << "no callback of the level ran";
  // Frame counts are not negative, so a zero sum means that none of the four waits came back.
  EXPECT_EQ(waiter->scaledAt + waiter->realAt + waiter->nextAt + waiter->untilAt, 0);
  EXPECT_EQ(waiter->untilChecks, 0) << "the predicate is not asked while paused";
  // What runs while paused does, on its own clock.
  EXPECT_EQ(menu->frames, menuFrames + 600);
  EXPECT_EQ(t.InterfaceNow() - ui, SecondsToTicks(10.0));
  EXPECT_EQ(menuWaiter->realAt, started + 30 + 30);
  EXPECT_FALSE(Matching("Item.Frame").empty());
  // The menu gets its frames but no physics steps, since the step count stands for everyone.
  EXPECT_TRUE(Matching("Item.PhysicsStep").empty());

  engine->SetPaused(false);
  // Paused frames are counted by FrameCount too, so the first running frame is simply the next
  // number, and the sums below have to take pausedFrames off.
  const std::int64_t firstAfter = t.FrameCount() + 1;
  // Stops one frame short: 30 + 29 = 59 running frames must leave both one-second waits pending,
  // and the single frame after that must end them. A wait that lost or gained a frame in the pause
  // would fail on one side.
  RunFrames(29);
  EXPECT_EQ(waiter->nextAt, firstAfter) << "the next frame is the first one after the pause";
  EXPECT_EQ(waiter->untilAt, firstAfter + 2) << "asked from the first frame after the pause";
  EXPECT_LT(box->Position().y, boxAt.y) << "the box falls on";
  EXPECT_EQ(waiter->scaledAt, 0);
  EXPECT_EQ(waiter->realAt, 0);
  RunFrames(1);
  // One second of running frames after they began, the pause not counted.
  EXPECT_EQ(waiter->scaledAt - started - pausedFrames, 60);
  EXPECT_EQ(waiter->realAt - started - pausedFrames, 60);
  EXPECT_FLOAT_EQ(slider->Position().x, 10.0f) << "the tween lands with them";
  EXPECT_EQ(t.RealNow() - real, SecondsToTicks(0.5));
}

TEST_F(Paused, ThePauseBeginsWithTheNextFrameAndASceneSwapEndsIt) {
  RecordingComponent* level = nullptr;
  Build([&](Scene& s) { level = &Record(s.CreateObject("Level")); });
  RunFrames(1);
  // Paused from inside a frame: that frame runs to its end.
  level->then = [&](RecordingComponent& c, std::string_view moment) {
    // Called in the middle of a frame, this must not cut it short: LateFrame still comes, and the
    // real clock still moves by one whole frame.
    if (moment == "Frame") c.GetEngine().SetPaused(true);
  };
  const Ticks before = engine->Time().RealNow();
  RunFrames(1);
  EXPECT_TRUE(engine->Paused());
  EXPECT_FALSE(Matching("Level.LateFrame").empty());
  EXPECT_EQ(engine->Time().RealNow(), before + kHeadlessFrameTicks);
  level->then = nullptr;
  Take();
  RunFrames(3);
  EXPECT_TRUE(log.empty());
  // The engine's flag changes as soon as it is set, while the clock's own is read here only after
  // frames have run under the pause. The same order is kept after the load below: engine first,
  // then a frame, then the clock.
  EXPECT_TRUE(engine->Time().Paused());

  engine->LoadScene(0);  // outside a frame: at once
  EXPECT_FALSE(engine->Paused());
  RunFrames(1);
  EXPECT_FALSE(engine->Time().Paused());
}

TEST_F(Paused, ClicksReachOnlyWhatRunsWhilePaused) {
  Button* game = nullptr;
  Button* resume = nullptr;
  Canvas* canvas = nullptr;
  Build([&](Scene& s) {
    SceneObject& c = s.CreateObject("Canvas");
    canvas = &c.AddComponent<Canvas>();
    // Each widget is one unit high and they sit at y = 2 and y = -2, which leaves the canvas
    // centre uncovered for the OverInterface check below.
    auto widget = [&](const char* name, Vec2 at) -> Button& {
      SceneObject& o = s.CreateObject(name, &c);
      RectPlacement& r = o.AddComponent<RectPlacement>();
      r.sizeDelta = {2.0f, 1.0f};
      r.AnchoredPosition(at);
      o.AddComponent<Image>();
      return o.AddComponent<Button>();
    };
    game = &widget("Game", {0.0f, 2.0f});
    resume = &widget("Resume", {0.0f, -2.0f});
    resume->Object().SetProcessMode(ProcessMode::Always);
  });
  std::vector<std::string> clicks;
  game->AddListener([&] { clicks.push_back("game"); });
  resume->AddListener([&] { clicks.push_back("resume"); });
  InputAxes& input = engine->Service<InputAxes>();
  // Press and release each get a frame of their own, so the button sees the mouse go down and then
  // up. Both set within one frame would leave only the release to be seen.
  auto click = [&](Vec2 at) {
    input.SetMousePosition(canvas->CanvasToScreen(at));
    input.SetMouseButton(0, true);
    RunFrames(1);
    input.SetMouseButton(0, false);
    RunFrames(1);
  };
  RunFrames(1);
  engine->SetPaused(true);
  click({0.0f, 2.0f});
  click({0.0f, -2.0f});
  EXPECT_EQ(clicks, (std::vector<std::string>{"resume"}));
  // A button that stands still in the pause still covers the pointer, though it takes no click;
  // the empty centre does not.
  EXPECT_TRUE(input.OverInterface(canvas->CanvasToScreen({0.0f, 2.0f})));
  EXPECT_FALSE(input.OverInterface(canvas->CanvasToScreen({0.0f, 0.0f})));
  engine->SetPaused(false);
  click({0.0f, 2.0f});
  // Exactly one "game": the click made on it during the pause was dropped, not kept for later.
  EXPECT_EQ(clicks, (std::vector<std::string>{"resume", "game"}));
}

}  // namespace
}  // namespace heist::test
