// Interface widgets: the canvas's mapping to the window, anchored placements, hit-testing and
// clicks, buttons, group transparency.
#include <gtest/gtest.h>

#include "platform/presentation/Button.h"
#include "platform/presentation/CanvasGroup.h"
#include "platform/presentation/Image.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Collects the clicks a hidden image receives.
class TapCounter : public Component, public PointerClickTarget {
 public:
  int taps = 0;
  void OnPointerClick(const PointerEvent&) override { ++taps; }
};

// A canvas with a clipping 5 by 6 board in its middle, covering x -2.5..2.5 and y -3..3. The
// button covers x -1.5..1.5 and y -2.5..-1.5 with a smaller label on top. The row is parked at x
// 3..7, outside the board, and the secret image sits above the board, directly under the canvas,
// so neither the board's clipping nor its groups reach it.
class Widgets : public EngineFixture {
 protected:
  Widgets() {
    Build([&](Scene& s) {
      SceneObject& c = s.CreateObject("Canvas");
      canvas = &c.AddComponent<Canvas>();
      board = &s.CreateObject("Board", &c);
      boardRect = &board->AddComponent<RectPlacement>();
      boardRect->sizeDelta = {5.0f, 6.0f};
      boardRect->clipChildren = true;
      board->AddComponent<Image>();  // the board's backdrop
      claim = &Widget(s, "Claim", board, {0.0f, -2.0f}, {3.0f, 1.0f}).AddComponent<Button>();
      SceneObject& text = Widget(s, "ClaimText", &claim->Object(), {0.0f, 0.0f}, {2.0f, 0.5f});
      // Lets the label take the pointer itself, so a tap on the text hits the label and the click
      // has to find its way up to the button.
      text.AddComponent<Label>("CLAIM").raycastTarget = true;
      row = &Widget(s, "Row", board, {5.0f, 1.0f}, {4.0f, 0.8f});  // parked right of the board
      secret = &Widget(s, "Secret", &c, {-2.2f, 4.3f}, {1.0f, 1.0f}).AddComponent<TapCounter>();
    });
    // Added first, so "claim" comes before the entries of listeners that a test adds later.
    claim->AddListener([this] { clicks.push_back("claim"); });
  }

  // An object with a placement and an image at anchored position `at`, size `size`.
  SceneObject& Widget(Scene& s, std::string name, SceneObject* parent, Vec2 at, Vec2 size) {
    SceneObject& o = s.CreateObject(std::move(name), parent);
    RectPlacement& r = o.AddComponent<RectPlacement>();
    // The anchors are left at their default single point, where sizeDelta is the whole size;
    // between spread anchors it would be added to the span instead.
    r.sizeDelta = size;
    r.AnchoredPosition(at);
    o.AddComponent<Image>();
    return o;
  }
  // Screen pixels of a canvas point on the headless 1080 by 1920 screen.
  Vec2 Pixel(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

  Canvas* canvas = nullptr;
  SceneObject* board = nullptr;
  RectPlacement* boardRect = nullptr;
  Button* claim = nullptr;
  SceneObject* row = nullptr;
  TapCounter* secret = nullptr;
  Moments clicks;
};

TEST_F(Widgets, TheReferenceRectangleFitsEveryWindowWhole) {
  // The scale is the smaller of width / 5.4 and height / 9.6, so the reference rectangle always
  // fits. For 1280 by 720 that is min(237, 75) = 75, giving a canvas about 17.07 wide; for 1080 by
  // 2400 it is min(200, 250) = 200, giving one 12 high.
  struct Case {
    Vec2 window;
    float pixelsPerUnit;
    Vec2 size;
  };
  const Case cases[] = {
      {{1080, 1920}, 200.0f, {5.4f, 9.6f}},     // a phone upright: exactly the reference
      {{1280, 720}, 75.0f, {1280 / 75.0f, 9.6f}},  // a desktop: the same height, wider
      {{1080, 2400}, 200.0f, {5.4f, 12.0f}},    // a tall phone: taller
      {{540, 960}, 100.0f, {5.4f, 9.6f}},
  };
  for (const Case& c : cases) {
    canvas->Layout(c.window);
    EXPECT_FLOAT_EQ(canvas->PixelsPerUnit(), c.pixelsPerUnit) << c.window.x;
    EXPECT_NEAR(canvas->Size().x, c.size.x, 1e-4f);
    EXPECT_NEAR(canvas->Size().y, c.size.y, 1e-4f);
    const Vec2 centre = canvas->ScreenToCanvas(c.window * 0.5f);
    EXPECT_EQ(centre, Vec2{0.0f});
    // Screen pixel (0, 0) maps to the negative corner on both axes: canvas units count from the
    // centre, and y grows upward in both systems.
    const Vec2 corner = canvas->ScreenToCanvas({0.0f, 0.0f});
    EXPECT_NEAR(corner.x, -c.size.x / 2, 1e-4f);
    EXPECT_NEAR(corner.y, -c.size.y / 2, 1e-4f);
  }
}

TEST_F(Widgets, AnEdgeAnchoredPlacementFollowsItsEdge) {
  // A wallet in the top-right corner, 0.5 units in from both edges.
  SceneObject& wallet = CurrentScene().CreateObject("Wallet", &canvas->Object());
  RectPlacement& r = wallet.AddComponent<RectPlacement>();
  // With both anchors and the pivot in the corner, the position is that of the wallet's own
  // top-right corner: 2.7 - 0.5 = 2.2 and 4.8 - 0.5 = 4.3 on the 5.4 by 9.6 canvas.
  r.anchorMin = r.anchorMax = r.pivot = {1.0f, 1.0f};
  r.AnchoredPosition({-0.5f, -0.5f});
  EXPECT_NEAR(wallet.Position().x, 2.2f, 1e-5f);
  EXPECT_NEAR(wallet.Position().y, 4.3f, 1e-5f);
  // The new layout must move the wallet by itself, with no frame in between. The right edge goes
  // to about 8.53, so x becomes 8.03, while the anchored offset stays -0.5.
  canvas->Layout({1280, 720});
  EXPECT_NEAR(wallet.Position().x, 1280 / 75.0f / 2 - 0.5f, 1e-4f);
  EXPECT_NEAR(wallet.Position().y, 4.3f, 1e-4f);
  EXPECT_NEAR(r.AnchoredPosition().x, -0.5f, 1e-5f);
  // A centred one stays centred.
  EXPECT_EQ(board->Position(), Vec3{0.0f});
}

TEST_F(Widgets, APlacementStretchedBetweenAnchorsTakesItsParentsSize) {
  SceneObject& bar = CurrentScene().CreateObject("Bar", &canvas->Object());
  RectPlacement& r = bar.AddComponent<RectPlacement>();
  r.anchorMin = {0.0f, 1.0f};
  r.anchorMax = {1.0f, 1.0f};
  r.pivot = {0.5f, 1.0f};
  r.sizeDelta = {-0.4f, 1.0f};  // 0.2 in from each side, 1 unit tall
  r.AnchoredPosition({0.0f, 0.0f});
  // The anchors span the full 5.4 of the canvas, and a sizeDelta of -0.4 brings that to 5. In
  // height the anchors coincide, so the size there is the plain 1.
  EXPECT_NEAR(r.Size().x, 5.0f, 1e-5f);
  const Rect at = r.CanvasRect();
  EXPECT_NEAR(at.min.x, -2.5f, 1e-5f);
  // The pivot lies on the top edge, so the bar hangs down from the canvas top at 4.8 to 3.8.
  EXPECT_NEAR(at.max.y, 4.8f, 1e-5f);
  EXPECT_NEAR(at.min.y, 3.8f, 1e-5f);
}

TEST_F(Widgets, ATapHitsTheTopmostTargetAndClicksItsButton) {
  struct Case {
    const char* what;
    // x 1.2 is inside the button's half width of 1.5 but beyond the label's 1.0, which is how one
    // row of points tells the two apart.
    Vec2 at;  // canvas units
    const char* hit;
  };
  const Case cases[] = {
      {"the label on the button", {0.0f, -2.0f}, "ClaimText"},
      {"the button beside its label", {1.2f, -2.0f}, "Claim"},
      {"the board around it", {0.0f, 0.0f}, "Board"},
      {"a row parked outside the clipping board", {5.0f, 1.0f}, nullptr},
      {"the secret image", {-2.2f, 4.3f}, "Secret"},
      {"nothing", {2.5f, 4.5f}, nullptr},
  };
  for (const Case& c : cases) {
    SceneObject* hit = HitTest(CurrentScene(), Pixel(c.at));
    EXPECT_EQ(hit ? hit->Name() : std::string("none"), c.hit ? c.hit : "none") << c.what;
  }
  // The label is what is hit, but the returned object is the button above it in the tree, the
  // nearest one that takes clicks.
  EXPECT_EQ(ClickAt(CurrentScene(), Pixel({0.0f, -2.0f})), &claim->Object());
  EXPECT_EQ(clicks, (Moments{"claim"}));
  EXPECT_EQ(ClickAt(CurrentScene(), Pixel({0.0f, 0.0f})), nullptr);  // the board takes no clicks
}

TEST_F(Widgets, ClippingRectsIntersectDownTheTree) {
  // A clipping rectangle applies to the children, not to the object that carries it, and nothing
  // above the board clips.
  EXPECT_FALSE(InterfaceClip(*board).has_value());
  const Rect rowClip = *InterfaceClip(*row);
  EXPECT_EQ(rowClip.min, (Vec2{-2.5f, -3.0f}));
  EXPECT_EQ(rowClip.max, (Vec2{2.5f, 3.0f}));
  // The row clips its own children too: they see the overlap of the row (parked at x 3..7) and
  // the board (x -2.5..2.5), which is empty.
  row->GetComponent<RectPlacement>()->clipChildren = true;
  SceneObject& name = Widget(CurrentScene(), "Name", row, {0.0f, 0.0f}, {1.0f, 0.5f});
  // The row starts at x 3 and the board ends at 2.5. The overlap must come out with width 0, not
  // -0.5, or later size checks would see a negative rectangle.
  const Rect nameClip = *InterfaceClip(name);
  EXPECT_EQ(nameClip.Size().x, 0.0f);
  // The widget's own rectangle is reported without clipping, so it is still centred on the parked
  // row; only the hit test takes the clip into account.
  EXPECT_EQ(InterfaceRect(name).Center(), (Vec2{5.0f, 1.0f}));
  EXPECT_EQ(HitTest(CurrentScene(), Pixel({5.0f, 1.0f})), nullptr);
}

TEST_F(Widgets, ARowSlidIntoTheBoardIsHit) {
  // Brings the row inside the board's clip and clear of the button, which ends at y -1.5. The row
  // is drawn over the backdrop, so it is hit before the board.
  row->SetPosition({0.0f, 1.0f, 0.0f});
  EXPECT_EQ(HitTest(CurrentScene(), Pixel({0.0f, 1.0f})), row);
}

TEST_F(Widgets, HiddenBlockedOrNonInteractableButtonsTakeNoClick) {
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  // Placed on the board, not the button, so the last case shows that a group's state reaches its
  // descendants.
  CanvasGroup& group = board->AddComponent<CanvasGroup>();
  const Case cases[] = {
      {"hidden", [&] { claim->Object().SetActive(false); }, [&] { claim->Object().SetActive(true); }},
      {"not interactable", [&] { claim->Interactable(false); }, [&] { claim->Interactable(true); }},
      {"disabled", [&] { claim->SetEnabled(false); }, [&] { claim->SetEnabled(true); }},
      {"group not interactable", [&] { group.interactable = false; }, [&] { group.interactable = true; }},
  };
  for (const Case& c : cases) {
    c.change();
    // Tried both directly and through the pointer, since both ways must honour the same
    // conditions. The point used below is on the button beside its label.
    EXPECT_FALSE(claim->Click()) << c.what;
    ClickAt(CurrentScene(), Pixel({1.2f, -2.0f}));
    EXPECT_TRUE(clicks.empty()) << c.what;
    c.undo();
  }
  group.blocksRaycasts = false;  // the pointer goes through the whole board
  // Even the backdrop is passed through, so nothing is left to hit. Click does not go through the
  // pointer, which is why it still works afterwards.
  EXPECT_EQ(HitTest(CurrentScene(), Pixel({1.2f, -2.0f})), nullptr);
  EXPECT_TRUE(claim->Click());  // the autopilot still can
  EXPECT_EQ(clicks, (Moments{"claim"}));
}

TEST_F(Widgets, ListenersRunInOrderAndAThrowingOneStopsOnlyItself) {
  // Sits between the fixture's listener and the next one, so "after" can only appear if the
  // exception was caught around this single call.
  claim->AddListener([] { throw MissingReference("CoinsSpawner"); });
  claim->AddListener([this] { clicks.push_back("after"); });
  EXPECT_TRUE(claim->Click());
  EXPECT_EQ(clicks, (Moments{"claim", "after"}));
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(Widgets, GroupAlphaMultipliesDownTheTree) {
  board->AddComponent<CanvasGroup>().Alpha(0.5f);
  claim->Object().AddComponent<CanvasGroup>().Alpha(0.5f);
  Label& text = *claim->Object().FindChild("ClaimText")->GetComponent<Label>();
  text.Alpha(0.8f);
  // 0.8 * 0.5 * 0.5 = 0.2: the label's own alpha times the groups on the button and the board. The
  // row has only the board's group above it, and the secret image has none.
  EXPECT_FLOAT_EQ(text.EffectiveAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(row->GetComponent<Image>()->EffectiveAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(secret->GetComponent<Image>()->EffectiveAlpha(), 1.0f);
  // Values below the range are held at 0.
  text.Alpha(-1.0f);
  EXPECT_EQ(text.Alpha(), 0.0f);
}

TEST_F(Widgets, APressAndReleaseOverTheSameObjectIsOneClick) {
  InputAxes& input = engine->Service<InputAxes>();
  // One step is one frame of input. Each case ends with the button up, so the next one starts from
  // a released state.
  struct Step {
    Vec2 at;
    bool down;
  };
  struct Case {
    const char* what;
    std::vector<Step> frames;
    Moments clicks;
  };
  const Vec2 button{0.0f, -2.0f}, elsewhere{0.0f, 2.0f};
  const Case cases[] = {
      {"press, release", {{button, true}, {button, false}}, {"claim"}},
      {"press, hold, release", {{button, true}, {button, true}, {button, false}}, {"claim"}},
      {"press on it, release elsewhere", {{button, true}, {elsewhere, false}}, {}},
      {"press elsewhere, release on it", {{elsewhere, true}, {button, false}}, {}},
  };
  for (const Case& c : cases) {
    // Drops the previous case's entries, as the fixture's list outlives the loop pass.
    clicks.clear();
    for (const Step& s : c.frames) {
      // The position is set before the button state and the frame, so the press or release is
      // judged at this step's place.
      input.SetMousePosition(Pixel(s.at));
      input.SetMouseButton(0, s.down);
      RunFrames(1);
    }
    RunFrames(1);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(Widgets, AClickHandlerRunsItsCallbacksWithThePointer) {
  std::vector<int> pointers;
  PointerClickHandler& handler = row->AddComponent<PointerClickHandler>();
  handler.AddListener([&](const PointerEvent& e) { pointers.push_back(e.pointerId); });
  // While parked, the row is clipped away by the board and could not be hit at all.
  row->SetPosition({0.0f, 1.0f, 0.0f});
  // The last argument is the pointer id, which must arrive unchanged in the event; the second
  // click below adds nothing to the list.
  EXPECT_EQ(ClickAt(CurrentScene(), Pixel({0.0f, 1.0f}), 3), row);
  handler.SetEnabled(false);  // a disabled handler takes no clicks: the board behind has none
  EXPECT_EQ(ClickAt(CurrentScene(), Pixel({0.0f, 1.0f})), nullptr);
  EXPECT_EQ(pointers, (std::vector<int>{3}));
}

TEST_F(Widgets, TapsOfAFingerReachAClickTarget) {
  InputAxes& input = engine->Service<InputAxes>();
  for (int i = 0; i < 3; ++i) {
    // Down and up both arrive before a frame runs. Reading only the finger's state once a frame
    // would miss the tap, so the input has to remember both events.
    input.FingerDown(7, Pixel({-2.2f, 4.3f}));
    input.FingerUp(7, Pixel({-2.2f, 4.3f}));  // a quick tap between two frames
    RunFrames(2);
  }
  EXPECT_EQ(secret->taps, 3);
}

}  // namespace
}  // namespace heist::test

namespace heist::test {
namespace {
TEST_F(Widgets, DBGSecondFinger) {
  InputAxes& input = engine->Service<InputAxes>();
  // The first finger rests at canvas (-2.45, 4.45), on the secret image and away from the button,
  // and stays down while the second one taps.
  input.FingerDown(1, {50, 1850});
  RunFrames(1);
  input.FingerMove(1, {60, 1850});
  RunFrames(1);
  input.FingerDown(2, Pixel({0.0f, -2.0f}));
  RunFrames(1);
  input.FingerUp(2, Pixel({0.0f, -2.0f}));
  RunFrames(1);
  // The second finger's tap counts even though another finger is held down and moving.
  EXPECT_EQ(clicks.size(), 1u);
  input.FingerUp(1, {60, 1850});
  RunFrames(2);
  // Lifting the first finger must not click the button again; it is still over the secret image,
  // which does not write to this list.
  EXPECT_EQ(clicks.size(), 1u);
}
}
}
