// The feedback as drawn: the number over the character it happened to, and the marker at the
// edge on the side where the off-screen leader is.
#include <gtest/gtest.h>

#include <memory>

#include "effects/Feedback.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "render/RendererParts.h"
#include "support/KeepGlDriver.h"
#include "support/OffscreenGlTest.h"
#include "support/RenderPixels.h"
#include "support/RoundLevel.h"
#include "support/RenderTestScene.h"
#include "ui/RowColors.h"

namespace heist {
namespace {

constexpr int kW = 480, kH = 270;
const Color kLossRed{1.0f, 0.22f, 0.18f, 1.0f};

class FeedbackDrawTest : public testing::OffscreenGlTest<> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlContext().Valid()) << GlContext().Error();
    engine.RegisterScene(0, [](Scene& s) { testing::BuildRenderScene(s, {.title = false}); });
    engine.BootScene(0);
    engine.RunFrame();
    feedback = std::make_unique<Feedback>(engine);
    renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->Valid()) << renderer->Error();
    renderer->feedback = feedback.get();
  }
  void TearDown() override { feedback.reset(); }
  Picture Draw() {
    Framebuffer target(kW, kH);
    target.Bind();
    renderer->Draw(engine.CurrentScene(), {static_cast<float>(kW), static_cast<float>(kH)}, 0.0f);
    return target.Read();
  }
  SceneObject& Green() { return *engine.CurrentScene().FindByName("Green"); }

  Engine engine;
  std::unique_ptr<Feedback> feedback;
  std::unique_ptr<Renderer> renderer;
};

// The bot stands right of the player and a little ahead: its loss shows in red above it, on
// its side of the picture (the goods are red too, so only what the loss changed counts).
TEST_F(FeedbackDrawTest, ALossShowsOverTheLoser) {
  const Picture before = Draw();
  engine.TraceOut().Emit("score", {{"who", "Green"}, {"from", 7}, {"to", 3}, {"cause", "fight"}});
  const Picture after = Draw();
  auto newRed = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < kH / 2; ++y)
      for (int x = x0; x < x1; ++x) {
        const Picture::Pixel a = after.At(x, y), b = before.At(x, y);
        if ((a.r != b.r || a.g != b.g || a.b != b.b) && testing::Near(a, kLossRed, 24)) ++n;
      }
    return n;
  };
  EXPECT_GT(newRed(kW / 2, kW), 60);
  EXPECT_EQ(newRed(0, kW / 2 - 10), 0);
}

// A leader far to the right has its marker at the right edge, in its row colour; left of the
// middle nothing of that colour shows, and back in view it has no marker.
TEST_F(FeedbackDrawTest, AnOffScreenLeaderIsMarkedAtTheEdgeOnItsSide) {
  SceneObject& crown = engine.CurrentScene().CreateObject("Crown", &Green());
  crown.SetActive(true);
  const Color green = *InRoundRowColor("Green");
  auto edge = [&](const Picture& p, int x0, int x1) { return testing::CountHue(p, green, x0, 0, x1, kH); };
  Green().SetPosition({60.0f, 0.0f, 0.0f});
  Picture far = Draw();
  EXPECT_GT(edge(far, kW - kW / 8, kW), 80);
  EXPECT_EQ(edge(far, 0, kW / 2), 0);
  Green().SetPosition({-60.0f, 0.0f, 0.0f});
  far = Draw();
  EXPECT_GT(edge(far, 0, kW / 8), 80);
  EXPECT_EQ(edge(far, kW / 2, kW), 0);
  Green().SetPosition({2.5f, 0.0f, 1.5f});
  const Picture near = Draw();
  EXPECT_LT(edge(near, kW - kW / 8, kW) + edge(near, 0, kW / 8), 5);
}

// Wherever the subject is off screen (past any edge, straight above, behind the eye), its
// marker lies on the screen's edge less the margin, never mid-field and never in the band the
// interface keeps at the top; it points from the middle towards the subject's side.
TEST(EdgeMarkerSpot, AlwaysOnTheEdgeBelowTheTopBand) {
  const Vec2 screen{390.0f, 844.0f};
  const float margin = 20.0f, band = 0.42f;
  const struct {
    Vec2 projected;
    bool ahead;
  } cases[] = {{{900.0f, 422.0f}, true},  {{-500.0f, 422.0f}, true}, {{195.0f, -300.0f}, true},
               {{195.0f, 2000.0f}, true}, {{250.0f, 900.0f}, true}, {{-40.0f, 1200.0f}, true},
               {{600.0f, -600.0f}, true}, {{195.0f, 422.0f}, true}, {{300.0f, 300.0f}, false},
               {{195.0f, 100.0f}, false}, {{1e9f, -1e9f}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.projected.x << ", " << c.projected.y << (c.ahead ? "" : " behind"));
    const MarkerSpot spot = EdgeMarkerSpot(c.projected, c.ahead, screen, margin, band);
    const float toEdge = std::min({spot.at.x, screen.x - spot.at.x, spot.at.y, screen.y - spot.at.y});
    EXPECT_NEAR(toEdge, margin, 0.5f) << "at " << spot.at.x << ", " << spot.at.y;
    EXPECT_LE(spot.at.y, screen.y * (1.0f - band) + 0.5f);
    EXPECT_NEAR(glm::length(spot.direction), 1.0f, 1e-3f);
    // Towards the subject's side: left of the middle points left, and so on.
    Vec2 towards = c.projected - screen * 0.5f;
    if (!c.ahead) towards = -towards;
    if (std::fabs(towards.x) > 1.0f) {
      EXPECT_EQ(spot.direction.x > 0.0f, towards.x > 0.0f);
    }
  }
}

// In the round's last seconds the timer beats: just after the shown number changes it is drawn
// larger and red, then settles; the game's label keeps its own size and colour throughout.
TEST_F(FeedbackDrawTest, TheTimerBeatsWithoutChangingTheGamesLabel) {
  test::RoundLevel round;  // a round manager with all it needs, its timer moved onto the canvas
  round.plan = {.lvl = 0, .roster = {"Player", "Blue"}, .physicsFloor = false, .stockRoom = false};
  engine.RegisterScene(1, [&](Scene& s) {
    testing::BuildRenderScene(s, {.title = false});
    round.BuildScene(s);
    SceneObject& timer = round.gm->timerText->Object();
    timer.SetParent(s.FindByName("Canvas"));
    RectPlacement& place = timer.AddComponent<RectPlacement>();
    place.sizeDelta = {2.0f, 0.8f};
    place.AnchoredPosition({0.0f, 1.5f});
    round.gm->timerText->FontSize(0.7f);
    round.gm->timerText->SetColor(kWhite);
  });
  engine.BootScene(1);
  engine.RunFrame();
  GameManager& gm = *round.gm;
  const Label& label = *gm.timerText;
  gm.roundStarted = true;
  auto newRed = [](const Picture& now, const Picture& then) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Picture::Pixel a = now.At(x, y), b = then.At(x, y);
        if ((a.r != b.r || a.g != b.g || a.b != b.b) && a.r > 200 && a.g < 120 && a.b < 120) ++n;
      }
    return n;
  };
  gm.Timer(2.6f);  // "3", most of a second after it showed
  const Picture calm = Draw();
  gm.Timer(3.45f);  // "3", just after it showed
  const Picture beat = Draw();
  EXPECT_GT(newRed(beat, calm), 40);
  EXPECT_EQ(label.Text(), "3");
  EXPECT_EQ(label.GetColor(), kWhite);
  EXPECT_EQ(label.Object().LocalScale(), Vec3(1.0f));
  gm.Timer(2.6f);
  EXPECT_EQ(testing::CountDifferent(Draw(), calm, {}), 0);  // settled again, as before
}

}  // namespace
}  // namespace heist
