// Tweens: timing in whole frames, eases, delays, loops, punches, kills and dropped targets.
#include "platform/animation/TweenService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/presentation/CanvasGroup.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Checks tween timing by frame count: the tests start tweens on a small scene, advance the engine
// with RunFrames, and compare positions, scales, alphas and callback counts after an exact number
// of 1/60 s frames. The fixture builds a row at x 5, y 2 with a glow as its child, plus a separate
// label and image, and the tests reach all of them through shared pointers. Options are normally
// chained onto the tween as it is made, before the next frame runs. Expected values come from the
// ease formula at a known fraction of the duration, so a shifted start or an extra step shows up
// as a wrong number.
class Tweens : public EngineFixture {
 protected:
  Tweens() {
    Build([&](Scene& s) {
      row = &s.CreateObject("Row");
      row->SetPosition({5.0f, 2.0f, 0.0f});
      glow = &s.CreateObject("Glow", row);
      label = &s.CreateObject("Reward").AddComponent<Label>("+20");
      image = &s.CreateObject("Circle").AddComponent<Image>();
    });
  }
  TweenService& tweens() { return engine->Service<TweenService>(); }

  SceneObject* row = nullptr;
  SceneObject* glow = nullptr;
  Label* label = nullptr;
  Image* image = nullptr;
};

TEST_F(Tweens, AMoveLandsOnItsEndInTheFrameItsDurationSays) {
  // 1.1 s is 66 frames of 1/60 s; the start is read when the tween starts, y and z are kept.
  int completed = 0;
  tweens().MoveX(*row, 0.0f, 1.1f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  // Half of the 66 frames, so a linear move from 5 to 0 stands at 2.5.
  RunFrames(33);
  EXPECT_FLOAT_EQ(row->Position().x, 2.5f);
  // Frame 65 leaves 1/66 of the way, about 0.08 units, so a tween that ends one frame early fails
  // here.
  RunFrames(32);
  EXPECT_GT(row->Position().x, 0.0f);
  EXPECT_EQ(completed, 0);
  RunFrames(1);
  // Compared exactly, not within a tolerance: the last step has to write the end value itself, not
  // a sum of small steps.
  EXPECT_EQ(row->Position(), (Vec3{0.0f, 2.0f, 0.0f}));
  EXPECT_EQ(completed, 1);
  RunFrames(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(Tweens, TheDefaultEaseIsOutQuadAndNamedEasesApply) {
  tweens().MoveX(*row, 1.0f, 1.0f);  // from 5
  // Move works in world space: the glow hangs under the row, which is being moved in x by the
  // other tween at the same time.
  Tween named = tweens().Move(*glow, {0.0f, 10.0f, 0.0f}, 1.0f).SetEase("InCubic");
  // Halfway through 60 frames, OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InCubic gives 0.5 cubed =
  // 0.125, so the row is at x 2 and the glow at y 3.
  RunFrames(30);
  EXPECT_NEAR(row->Position().x, 5.0f - 4.0f * 0.75f, 1e-5f);
  EXPECT_NEAR(glow->Position().y, 2.0f + 8.0f * 0.125f, 1e-5f);  // from the parent's y of 2
  // An unknown name is refused with an exception, even on a tween that is already running.
  EXPECT_THROW(named.SetEase("Bouncy"), OutOfRange);
}

TEST_F(Tweens, OutBackPassesItsEndBeforeLanding) {
  tweens().MoveX(*row, 0.0f, 0.8f).SetEase(Ease::OutBack);
  float lowest = 5.0f;
  // The overshoot lies somewhere inside the 48 frames of the 0.8 s move, so the minimum is taken
  // after every frame. Ten percent of 5 units would reach about -0.5; the limit of -0.4 leaves
  // room for the peak falling between two frames.
  for (int i = 0; i < 48; ++i) {
    RunFrames(1);
    lowest = std::min(lowest, row->Position().x);
  }
  EXPECT_LT(lowest, -0.4f);  // overshoots by about 10 % of the 5 units
  EXPECT_EQ(row->Position().x, 0.0f);
}

TEST_F(Tweens, AZeroDurationFadeAppliesAtOnceAndCompletesNextFrame) {
  label->Alpha(0.3f);
  int completed = 0;
  tweens().Fade(*label, 1.0f, 0.0f).OnComplete([&] { ++completed; });
  // The end value shows before any frame has run, while the callback is held back until the next
  // one.
  EXPECT_EQ(label->Alpha(), 1.0f);
  EXPECT_EQ(completed, 0);
  tweens().Fade(*label, 0.0f, 0.0f);  // a second one in the same frame wins
  EXPECT_EQ(label->Alpha(), 0.0f);
  // Both fades are finished off in this frame, and the first one must not bring its alpha of 1
  // back over the second one's 0.
  RunFrames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(label->Alpha(), 0.0f);
}

TEST_F(Tweens, AZeroDurationTweenGivenADelayWaitsLikeAnyOther) {
  label->Alpha(1.0f);
  // Fade returns before SetDelay is called, yet the alpha must read 1 once the chain is done: a
  // delay takes precedence over the immediate effect of a zero duration. 0.5 s is 30 frames, so
  // frame 29 still shows 1 and frame 30 shows 0.
  tweens().Fade(*label, 0.0f, 0.0f).SetDelay(0.5f);
  EXPECT_EQ(label->Alpha(), 1.0f);
  RunFrames(29);
  EXPECT_EQ(label->Alpha(), 1.0f);
  RunFrames(1);
  EXPECT_EQ(label->Alpha(), 0.0f);
}

TEST_F(Tweens, ADelayedTweenStartsLateFromWhereItsTargetThenIs) {
  // A row leaving after place / 10 s: nothing moves during the delay, and a move made meanwhile
  // is where the slide starts from.
  tweens().MoveX(*row, 10.0f, 0.5f).SetDelay(0.3f).SetEase(Ease::Linear);
  RunFrames(10);
  EXPECT_EQ(row->Position().x, 5.0f);
  // Moves the row after 10 of the 18 delay frames. Had the start been read when the tween was
  // made, the slide would begin at 5 and the halfway check below would find 7.5.
  row->SetPosition({6.0f, 2.0f, 0.0f});
  RunFrames(8);  // 18 frames: the delay is over, nothing moved yet
  EXPECT_EQ(row->Position().x, 6.0f);
  // 15 of the slide's 30 frames: 6 + (10 - 6) * 0.5 = 8.
  RunFrames(15);
  EXPECT_FLOAT_EQ(row->Position().x, 8.0f);
  RunFrames(15);
  EXPECT_EQ(row->Position().x, 10.0f);
}

TEST_F(Tweens, KillingStopsWhereItIsOrCompletes) {
  // Both cases are killed after 30 of 60 linear frames from 5 to 1, where x is 3. A plain kill
  // leaves it there without a callback; a completing kill jumps to 1 and calls back once.
  struct Case {
    bool complete;
    float x;
    int callbacks;
  };
  for (const Case c : {Case{false, 3.0f, 0}, Case{true, 1.0f, 1}}) {
    row->SetPosition({5.0f, 0.0f, 0.0f});
    // The callback refers to this counter, which lives for one pass of the loop only, so the tween
    // has to be gone before the pass ends.
    int callbacks = 0;
    Tween t = tweens().MoveX(*row, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
    RunFrames(30);
    EXPECT_EQ(tweens().Kill(*row, c.complete), 1);
    EXPECT_FLOAT_EQ(row->Position().x, c.x) << "complete " << c.complete;
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_FALSE(t.IsActive());
    // Longer than the 30 frames that were left, so a tween that survived the kill would still move
    // the row or call back.
    RunFrames(40);
    EXPECT_FLOAT_EQ(row->Position().x, c.x);
    EXPECT_EQ(callbacks, c.callbacks);
  }
}

TEST_F(Tweens, KillingOneTargetLeavesTheOthers) {
  tweens().Scale(*row, 2.0f, 1.0f);
  tweens().Scale(*glow, 2.0f, 1.0f);
  tweens().Fill(*image, 0.0f, 1.0f);
  // The count covers tweens on the row itself. Its child, the glow, keeps its own tween although
  // it belongs to the row.
  EXPECT_EQ(tweens().Kill(*row), 1);
  EXPECT_FALSE(tweens().IsTweening(*row));
  EXPECT_TRUE(tweens().IsTweening(*glow));
  EXPECT_TRUE(tweens().IsTweening(*image));
  RunFrames(60);
  // The kill came before the first frame, so the row's scale was never touched.
  EXPECT_EQ(row->LocalScale(), Vec3{1.0f});
  EXPECT_EQ(glow->LocalScale(), Vec3{2.0f});
  EXPECT_EQ(image->FillAmount(), 0.0f);
}

TEST_F(Tweens, CompletingAKilledDelayedTweenStillJumpsToItsEnd) {
  int callbacks = 0;
  tweens().MoveX(*row, 0.0f, 0.8f).SetDelay(2.0f).OnComplete([&] { ++callbacks; });
  // One frame into a 2 s delay the move has not begun. Completing it must still apply the end
  // value and call back, without a start having been read in a frame.
  RunFrames(1);
  tweens().Kill(*row, true);
  EXPECT_EQ(row->Position().x, 0.0f);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(Tweens, KillAllWithoutCompletingThenClearLeavesNothing) {
  int callbacks = 0;
  tweens().MoveX(*row, 0.0f, 1.0f).OnComplete([&] { ++callbacks; });
  tweens().Fade(*label, 0.0f, 1.0f).OnComplete([&] { ++callbacks; });
  RunFrames(10);
  EXPECT_EQ(tweens().KillAll(), 2);
  // Changes the default away from its initial value, so that the check after Clear proves a reset.
  tweens().DefaultEase(Ease::Linear);
  tweens().Clear();
  EXPECT_EQ(tweens().DefaultEase(), kDefaultEase);
  // Goes past the 50 frames both killed tweens had left, so a late callback would be counted.
  RunFrames(60);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(Tweens, APunchSwingsOutAndReturnsExactlyToRest) {
  // The wallet's coin: strength (0.5, 0.5, 0), 0.1 s, vibrato 1, elasticity 0.
  row->SetLocalScale({1.0f, 1.0f, 1.0f});
  int completed = 0;
  tweens().PunchScale(*row, {0.5f, 0.5f, 0.0f}, 0.1f, 1, 0.0f).OnComplete([&] { ++completed; });
  float widest = 1.0f, narrowest = 1.0f;
  // 0.1 s is six frames, and the peak falls inside them, so the extremes are collected frame by
  // frame. The z strength is 0, which is why z must stay at exactly 1 throughout.
  for (int i = 0; i < 6; ++i) {
    RunFrames(1);
    widest = std::max(widest, row->LocalScale().x);
    narrowest = std::min(narrowest, row->LocalScale().x);
    EXPECT_EQ(row->LocalScale().z, 1.0f);
  }
  EXPECT_GT(widest, 1.3f);
  // Rest scale 1 plus the full strength of 0.5 is the furthest the swing may go.
  EXPECT_LE(widest, 1.5f);
  EXPECT_GE(narrowest, 1.0f);  // elasticity 0: never below rest
  EXPECT_EQ(row->LocalScale(), Vec3{1.0f});
  EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, AnElasticPunchSwingsBothWaysAndStillEndsAtRest) {
  row->SetLocalScale(Vec3{2.0f});
  tweens().PunchScale(*row, Vec3{0.5f}, 1.0f, 10, 1.0f);
  float narrowest = 2.0f;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    narrowest = std::min(narrowest, row->LocalScale().x);
  }
  // With elasticity 1 the swing also goes below the rest scale of 2, here by more than 0.2 of the
  // 0.5 strength.
  EXPECT_LT(narrowest, 1.8f);
  EXPECT_EQ(row->LocalScale(), Vec3{2.0f});
}

TEST_F(Tweens, AnEndlessSpinRestartsAndNeverCompletes) {
  // The glow: to (0, 0, 360) over 4 s, beyond 360, Linear, loops -1 Restart.
  int completed = 0;
  // 360 degrees in 240 frames is 1.5 degrees a frame: 90 after 60 frames, 270 after 180, and 90
  // again after 300, since the loop restarted at frame 240.
  tweens()
      .Rotate(*glow, {0.0f, 0.0f, 360.0f}, 4.0f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart)
      .OnComplete([&] { ++completed; });
  auto angle = [&] {  // degrees about z, 0..360
    const Vec3 right = glow->Rotation() * Vec3{1.0f, 0.0f, 0.0f};
    float a = glm::degrees(std::atan2(right.y, right.x));
    // atan2 answers within -180 to 180, so a turn of 270 comes back as -90 and is lifted to 270.
    return a < 0 ? a + 360.0f : a;
  };
  RunFrames(60);
  EXPECT_NEAR(angle(), 90.0f, 0.01f);
  RunFrames(120);
  EXPECT_NEAR(angle(), 270.0f, 0.01f);
  RunFrames(120);  // 5 s: one full turn and a quarter
  EXPECT_NEAR(angle(), 90.0f, 0.01f);
  // 40 more seconds are ten whole turns; a loop count of -1 must not run out or call back.
  RunFrames(60 * 40);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(tweens().IsTweening(*glow));
}

TEST_F(Tweens, FastRotationTakesTheShortWay) {
  glow->SetRotation(EulerDegrees({0.0f, 350.0f, 0.0f}));
  // From 350 to 10 is 20 degrees through 0 but 340 the other way. Halfway along the short way the
  // angle is 0; along the long way it is 180, where z would be -1.
  tweens().Rotate(*glow, {0.0f, 10.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
  RunFrames(30);
  const Vec3 f = glow->Forward();
  EXPECT_NEAR(f.x, 0.0f, 1e-4f);  // facing +z again halfway, not turned round through 180
  EXPECT_NEAR(f.z, 1.0f, 1e-4f);
}

TEST_F(Tweens, LoopTypesEndWhereTheirLastLoopEnds) {
  // Two loops of 30 frames from 5 to 6. Restart begins again at 5 and ends on 6, Yoyo runs back to
  // 5, and Incremental adds its 1 unit a second time and ends on 7.
  struct Case {
    LoopType type;
    float end;
  };
  for (const Case c : {Case{LoopType::Restart, 6.0f}, Case{LoopType::Yoyo, 5.0f}, Case{LoopType::Incremental, 7.0f}}) {
    row->SetPosition({5.0f, 0.0f, 0.0f});
    int completed = 0;
    tweens().MoveX(*row, 6.0f, 0.5f).SetLoops(2, c.type).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    RunFrames(45);  // halfway through the second loop
    EXPECT_FLOAT_EQ(row->Position().x, c.type == LoopType::Incremental ? 6.5f : 5.5f) << static_cast<int>(c.type);
    RunFrames(15);
    EXPECT_FLOAT_EQ(row->Position().x, c.end) << static_cast<int>(c.type);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(Tweens, ADestroyedTargetsTweensAreDroppedWithoutTheirCallbacks) {
  int callbacks = 0;
  tweens().Move(*row, Vec3{0.0f}, 1.0f).OnComplete([&] { ++callbacks; });
  tweens().Scale(*glow, 3.0f, 1.0f).OnComplete([&] { ++callbacks; });  // a child: destroyed with it
  Tween fade = tweens().Fade(*label, 0.0f, 1.0f).OnComplete([&] { ++callbacks; });
  RunFrames(10);
  row->Destroy();
  label->Object().Destroy();
  // Asked before any frame has run: the handle must report the loss as soon as the target is
  // destroyed, not at the next update.
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(tweens().IsTweening(*row));
  // More than the 50 frames the tweens had left, so a callback of a dropped tween would have come
  // by now.
  RunFrames(70);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(Tweens, ATweenMadeInACallbackStartsTheNextFrame) {
  // The final row: when its slide lands the glow grows, which starts moving one frame later.
  std::int64_t landed = 0;
  tweens().MoveX(*row, 0.0f, 0.5f).OnComplete([&] {
    landed = engine->Time().FrameCount();
    tweens().Scale(*glow, 0.0f, 0.5f).SetEase(Ease::Linear);
  });
  RunFrames(30);
  EXPECT_EQ(landed, 30);
  // Still at full scale in the landing frame. Had the new tween been stepped at once, this would
  // read 1 - 1/30, and 15 frames later the scale would be below 0.5.
  EXPECT_EQ(glow->LocalScale(), Vec3{1.0f});
  RunFrames(15);
  EXPECT_FLOAT_EQ(glow->LocalScale().x, 0.5f);
}

TEST_F(Tweens, ACallbackThatThrowsIsCaughtAndTheOthersGoOn) {
  int ran = 0;
  // Both tweens end in frame 6. The throwing one is made first, so the other's callback has to run
  // despite the exception, which is counted as one failure.
  tweens().MoveX(*row, 0.0f, 0.1f).OnComplete([] { throw MissingReference("Coin._GM"); });
  tweens().Fill(*image, 0.0f, 0.1f).OnComplete([&] { ++ran; });
  RunFrames(6);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Tweens, WidgetsFadeAndFillWithinTheirRanges) {
  CanvasGroup& group = row->AddComponent<CanvasGroup>();
  image->FillAmount(1.0f);
  // Fill and fade run on the same image at once; they drive separate values and do not replace
  // each other.
  tweens().Fill(*image, 0.0f, 10.0f).SetEase(Ease::Linear);  // the lose screen's count-down circle
  tweens().Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
  tweens().Fade(*image, 2.0f, 1.0f);  // asked beyond 1: held at 1
  // 60 of the fill's 600 frames, so a tenth is gone and 0.9 is left.
  RunFrames(60);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.9f);
  EXPECT_EQ(group.Alpha(), 0.0f);
  EXPECT_EQ(image->Alpha(), 1.0f);
  RunFrames(540);
  EXPECT_EQ(image->FillAmount(), 0.0f);
}

TEST_F(Tweens, TimeScaleSlowsTweensUnlessTheyIgnoreIt) {
  engine->Time().SetTimeScale(0.5f);
  tweens().MoveX(*row, 0.0f, 1.0f).SetEase(Ease::Linear);
  tweens().Move(*glow, Vec3{0.0f}, 1.0f).SetEase(Ease::Linear).SetIgnoreTimeScale();
  // At half speed 60 frames are 0.5 s for the row, halfway from 5 to 0. The glow ignores the scale
  // and has had its full second; its world position must be exact although its parent moved in the
  // same frame.
  RunFrames(60);
  EXPECT_FLOAT_EQ(row->Position().x, 2.5f);
  EXPECT_EQ(glow->Position(), Vec3{0.0f});
}

TEST_F(Tweens, AnAnchoredMoveFollowsTheCanvasLayout) {
  SceneObject& canvasObject = CurrentScene().CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  SceneObject& panel = CurrentScene().CreateObject("Panel", &canvasObject);
  RectPlacement& place = panel.AddComponent<RectPlacement>();
  // Animates the anchored position, not the world position, so the result is compared in the
  // placement's own coordinates after 30 frames.
  tweens().AnchorMove(place, {1.0f, -2.0f}, 0.5f);
  RunFrames(30);
  EXPECT_EQ(place.AnchoredPosition(), (Vec2{1.0f, -2.0f}));
}

}  // namespace
}  // namespace heist::test

namespace heist::test {
namespace {

using TweenLoads = EngineFixture;

TEST_F(TweenLoads, TweensOfALevelEndWithItWhileASurvivorsGoOn) {
  engine->RegisterScene(1, [](Scene& s) { s.CreateObject("Fresh"); });
  SceneObject* kept = nullptr;
  SceneObject* left = nullptr;
  Build([&](Scene& s) {
    kept = &s.CreateObject("Kept");
    left = &s.CreateObject("Left");
  });
  // Must come before LoadScene takes effect, or this object and its tween would go with the old
  // scene.
  kept->SurviveLoads();
  TweenService& tweens = engine->Service<TweenService>();
  int callbacks = 0;
  tweens.MoveX(*kept, 6.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
  tweens.MoveX(*left, 6.0f, 1.0f).OnComplete([&] { ++callbacks; });
  RunFrames(30);
  engine->LoadScene(1);
  RunFrames(1);  // the swap happens at the end of this frame
  // The tween on the object left behind is dropped in the swap. That pointer must not be used from
  // here on.
  EXPECT_EQ(tweens.ActiveCount(), 1);
  // 30 + 1 + 29 makes the full 60 frames, so the load cost the survivor no time. The single
  // callback is its own.
  RunFrames(29);
  EXPECT_EQ(kept->Position().x, 6.0f);
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
}  // namespace heist::test

namespace heist::test {
namespace {

TEST_F(Tweens, DurationsAndDelaysOutOfAnyReasonStayDefined) {
  // Moves go from 5 to 0, so an expected 0 means the tween landed within the second and 5 means it
  // has not visibly moved.
  struct Case {
    const char* what;
    float duration, delay;
    float xAfterASecond;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"negative duration: at once", -1.0f, 0.0f, 0.0f},
      {"not-a-number duration: at once", nan, 0.0f, 0.0f},
      {"endless duration: barely moves", inf, 0.0f, 5.0f},
      {"endless delay: never starts", 1.0f, inf, 5.0f},
      {"negative delay: none", 0.5f, -2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    row->SetPosition({5.0f, 0.0f, 0.0f});
    // The endless cases never finish by themselves; without this kill they would still be on the
    // row during the next case.
    tweens().Kill(*row);
    tweens().MoveX(*row, 0.0f, c.duration).SetDelay(c.delay).SetEase(Ease::Linear);
    RunFrames(60);
    EXPECT_NEAR(row->Position().x, c.xAfterASecond, 1e-5f) << c.what;
  }
}

}  // namespace
}  // namespace heist::test

namespace heist::test {
namespace {

TEST_F(Tweens, ARotationToWhereItAlreadyIsLeavesItThere) {
  // The start angles are read back from the rotation: any authored rotation must read back as
  // itself, or the tween would swing through other angles on the way.
  const Vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {-20, 170, -90}, {89, -120, 10}, {-60, 0, 179}};
  for (const Vec3 e : cases) {
    const Quat q = EulerDegrees(e);
    glow->SetRotation(q);
    // This mode follows the angles as given. If the start read back as an equivalent but different
    // set of angles, the row of steps between would leave the rotation, even though both ends
    // match.
    tweens().Rotate(*glow, e, 0.5f, RotateMode::FastBeyond360);
    for (int i = 0; i < 30; ++i) {
      RunFrames(1);
      // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
      // equal. It is checked every frame because a detour would be invisible at the end.
      EXPECT_NEAR(std::abs(glm::dot(glow->Rotation(), q)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
  }
}

}  // namespace
}  // namespace heist::test
