// Input: axes sampled once per frame, touch phases and mouse edges computed across frames.
#include "platform/input/InputAxes.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Feeds raw input between frames and checks what the next frame reports. Fed values become
// readable when a frame starts, so the tests feed, run a frame, then read. Began and Ended
// touches, button edges and focus edges last one frame. When two opposite events arrive before the
// same frame, the second may wait for the following one, so that a short tap or a brief loss of
// focus is still seen.
class Input : public EngineFixture {
 protected:
  Input() {
    Build([](Scene& s) { s.CreateObject("Empty"); });
  }
  InputAxes& input() { return engine->Service<InputAxes>(); }
  // "id:Phase" for each touch of this frame, index 0 first.
  std::vector<std::string> Touches() {
    // Indexed by the numeric phase, so the order must match the enumerators.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::vector<std::string> out;
    for (int i = 0; i < input().TouchCount(); ++i) {
      const Touch t = input().GetTouch(i);
      out.push_back(std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)]);
    }
    return out;
  }
};

using Feeds = std::vector<std::function<void(InputAxes&)>>;
using Expected = std::vector<std::vector<std::string>>;

TEST_F(Input, AxesAreSampledAtTheStartOfTheFrameAndClamped) {
  input().SetAxis("Horizontal", 0.5f);
  input().SetAxis("Vertical", -3.0f);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);  // not before the next frame
  RunFrames(1);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_EQ(input().GetAxisRaw("Vertical"), -1.0f);
  input().SetAxis("Horizontal", 0.0f);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.5f);  // held for the whole frame
  EXPECT_THROW(input().GetAxisRaw("Jump"), OutOfRange);
  EXPECT_THROW(input().SetAxis("horizontal", 1.0f), OutOfRange);
}

TEST_F(Input, TouchPhasesFollowTheFingersAcrossFrames) {
  struct Case {
    const char* what;
    // Entry f is paired with touches[f], so both lists need the same length; an empty function
    // feeds nothing.
    Feeds feeds;  // fed before each frame
    Expected touches;
  };
  const Case cases[] = {
      {"touch, hold, move, lift",
       {[](InputAxes& i) { i.FingerDown(1, {10, 10}); }, [](InputAxes&) {},
        [](InputAxes& i) { i.FingerMove(1, {12, 10}); }, [](InputAxes& i) { i.FingerUp(1, {12, 10}); },
        [](InputAxes&) {}},
       {{"1:Began"}, {"1:Stationary"}, {"1:Moved"}, {"1:Ended"}, {}}},
      {"a quick tap between two frames is not lost",
       {[](InputAxes& i) {
          // Both events come before one frame, yet the touch is shown for two: Began first, with
          // the lift held back to the next frame.
          i.FingerDown(1, {10, 10});
          i.FingerUp(1, {10, 10});
        },
        [](InputAxes&) {}, [](InputAxes&) {}},
       {{"1:Began"}, {"1:Ended"}, {}}},
      {"a second finger comes after the one held",
       {[](InputAxes& i) { i.FingerDown(1, {10, 10}); }, [](InputAxes& i) { i.FingerDown(2, {50, 50}); },
        [](InputAxes& i) { i.FingerUp(1, {10, 10}); }, [](InputAxes&) {}},
       {{"1:Began"}, {"1:Stationary", "2:Began"}, {"1:Ended", "2:Stationary"}, {"2:Stationary"}}},
      {"a cancelled touch",
       {[](InputAxes& i) { i.FingerDown(3, {10, 10}); }, [](InputAxes& i) { i.FingerCancel(3); },
        [](InputAxes&) {}},
       {{"3:Began"}, {"3:Canceled"}, {}}},
      {"the same finger again right after lifting",
       {[](InputAxes& i) { i.FingerDown(1, {10, 10}); },
        [](InputAxes& i) {
          // Here the lift belongs to a touch already reported, so Ended and the new Began share a
          // frame, as two touches with the same id.
          i.FingerUp(1, {10, 10});
          i.FingerDown(1, {20, 20});
        },
        [](InputAxes&) {}},
       {{"1:Began"}, {"1:Ended", "1:Began"}, {"1:Stationary"}}},
  };
  for (const Case& c : cases) {
    // The cases share one engine, and some end with a finger still down. Two frames are run
    // because a touch that ends is still listed for one frame before it disappears.
    input().ReleaseAll();
    RunFrames(2);
    ASSERT_EQ(input().TouchCount(), 0) << c.what;
    for (std::size_t f = 0; f < c.feeds.size(); ++f) {
      c.feeds[f](input());
      RunFrames(1);
      EXPECT_EQ(Touches(), c.touches[f]) << c.what << ", frame " << f;
    }
  }
}

TEST_F(Input, TouchMovesReportTheirDeltaAndBadIndicesAreRefused) {
  input().FingerDown(1, {10, 10});
  RunFrames(1);
  input().FingerMove(1, {15, 7});
  RunFrames(1);
  // 15 - 10 and 7 - 10, measured from the position in the frame before.
  EXPECT_EQ(input().GetTouch(0).deltaPosition, (Vec2{5, -3}));
  EXPECT_EQ(input().GetTouch(0).position, (Vec2{15, 7}));
  EXPECT_THROW(input().GetTouch(1), OutOfRange);
  EXPECT_THROW(input().GetTouch(-1), OutOfRange);
}

TEST_F(Input, MouseButtonEdgesComeFromComparingFrames) {
  struct Case {
    const char* what;
    std::vector<std::vector<bool>> feeds;  // button states fed, in order, before each frame
    std::vector<std::string> frames;       // "down held up" as 0/1 per frame
  };
  // The digits are down, held and up. A press and release before one frame gives 110 and then 001,
  // as the release waits; a release and press gives 111, since the button was already held and
  // both edges fit in one frame.
  const Case cases[] = {
      {"press, hold, release", {{true}, {}, {false}, {}}, {"110", "010", "001", "000"}},
      {"press and release before one frame", {{true, false}, {}}, {"110", "001"}},
      {"release and press again before one frame", {{true}, {false, true}, {}}, {"110", "111", "010"}},
      {"fed down twice is one press", {{true}, {true}, {false}}, {"110", "010", "001"}},
  };
  for (const Case& c : cases) {
    input().ReleaseAll();
    RunFrames(2);
    for (std::size_t f = 0; f < c.feeds.size(); ++f) {
      for (bool down : c.feeds[f]) input().SetMouseButton(0, down);
      RunFrames(1);
      const std::string got = std::string(input().GetMouseButtonDown(0) ? "1" : "0") +
                              (input().GetMouseButton(0) ? "1" : "0") + (input().GetMouseButtonUp(0) ? "1" : "0");
      EXPECT_EQ(got, c.frames[f]) << c.what << ", frame " << f;
    }
  }
  // A button that was not fed reads as up; unlike a bad touch index, it does not throw.
  EXPECT_FALSE(input().GetMouseButtonDown(7));
}

TEST_F(Input, KeysAndFocusKeepTheirEdgesAndALossForgetsWhatWasHeld) {
  input().PressKey(Key::Escape);
  RunFrames(1);
  EXPECT_TRUE(input().GetKeyDown(Key::Escape));
  EXPECT_FALSE(input().GetKeyDown(Key::P));
  RunFrames(1);
  EXPECT_FALSE(input().GetKeyDown(Key::Escape)) << "one frame per press";

  input().SetAxis("Horizontal", 1.0f);
  input().SetMouseButton(0, true);
  input().FingerDown(3, {10.0f, 10.0f});
  RunFrames(1);
  // Away and back before one frame: lost in this frame, regained in the next, nothing held.
  input().SetFocused(false);
  input().SetFocused(true);
  RunFrames(1);
  EXPECT_TRUE(input().FocusLost());
  EXPECT_FALSE(input().FocusGained());
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
  // Losing focus lets go of what was held: the button gives a normal up edge, while the finger is
  // cancelled instead of ended.
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_EQ(Touches(), (std::vector<std::string>{"3:Canceled"}));
  RunFrames(1);
  EXPECT_FALSE(input().FocusLost());
  EXPECT_TRUE(input().FocusGained());
  EXPECT_TRUE(input().HasFocus());
  input().SetFocused(false);
  // The first of these frames reports the loss, so by the second the edge is gone while the focus
  // is still away.
  RunFrames(2);
  EXPECT_FALSE(input().HasFocus());
  EXPECT_FALSE(input().FocusLost()) << "lost once";
}

}  // namespace
}  // namespace heist::test
