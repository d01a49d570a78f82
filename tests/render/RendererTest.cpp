// The renderer, offscreen: what pictures of a known scene must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/presentation/RectPlacement.h"
#include "render/Framebuffer.h"
#include "render/OffscreenContext.h"
#include "render/Renderer.h"
#include "support/KeepGlDriver.h"
#include "support/OffscreenGlTest.h"
#include "support/RenderPixels.h"
#include "support/RenderTestScene.h"

namespace heist {
namespace {

using testing::BuildRenderScene;
using testing::RenderSceneOptions;

struct Shot {
  Picture picture;
  DrawStats stats;
};

class RendererTest : public testing::OffscreenGlTest<> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlContext().Valid()) << GlContext().Error();
    renderer_ = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer_->Valid()) << renderer_->Error();
  }

  Shot Render(Engine& engine, int w, int h) {
    Framebuffer target(w, h);
    EXPECT_TRUE(target.Complete());
    target.Bind();
    renderer_->Draw(engine.CurrentScene(), {static_cast<float>(w), static_cast<float>(h)}, 0.0f);
    return {target.Read(), renderer_->Stats()};
  }
  static void Boot(Engine& engine, RenderSceneOptions opt = {}) {
    engine.RegisterScene(0, [opt](Scene& s) { BuildRenderScene(s, opt); });
    engine.BootScene(0);
    engine.RunFrame();
  }

  std::unique_ptr<Renderer> renderer_;
};

// The page builds the renderer a piece a frame: until the last piece it draws only the sky, and
// then the same picture as one built at once.
TEST_F(RendererTest, BuiltInStepsItDrawsWhatOneBuiltAtOnceDraws) {
  Engine engine;
  Boot(engine);
  const Shot whole = Render(engine, 320, 180);
  auto stepped = std::make_unique<Renderer>(Renderer::InSteps{});
  std::swap(stepped, renderer_);
  for (int step = 1; step < Renderer::kStartSteps; ++step) {
    EXPECT_FALSE(renderer_->StartStep()) << step;
    EXPECT_FALSE(renderer_->Valid()) << step;
    const Shot early = Render(engine, 320, 180);
    EXPECT_EQ(testing::DistinctColours(early.picture), 1) << step;
    EXPECT_EQ(early.stats.drawCalls, 0) << step;
  }
  EXPECT_TRUE(renderer_->StartStep());
  ASSERT_TRUE(renderer_->Valid()) << renderer_->Error();
  EXPECT_TRUE(renderer_->StartStep());  // once whole, a further step builds nothing
  const Shot last = Render(engine, 320, 180);
  EXPECT_EQ(testing::CountDifferent(last.picture, whole.picture, {}), 0);
  EXPECT_EQ(last.stats.drawCalls, whole.stats.drawCalls);
}

TEST_F(RendererTest, ThePlayerIsInTheMiddleInHisColour) {
  Engine engine;
  Boot(engine);
  const Shot shot = Render(engine, 640, 360);
  EXPECT_GT(testing::DistinctColours(shot.picture), 50);
  // The camera follows the player, so his body fills part of the picture's middle.
  const int w = shot.picture.width, h = shot.picture.height;
  EXPECT_GT(testing::CountHue(shot.picture, testing::kPlayerColor, w * 2 / 5, h / 3, w * 3 / 5, h * 5 / 6), 300);
  EXPECT_EQ(testing::CountHue(shot.picture, testing::kPlayerColor, 0, 0, w / 4, h), 0);
}

// Where a label is drawn, in picture pixels (top-left origin), as its canvas lays it out.
testing::PixelBox LabelBox(Engine& engine, const char* name, const Picture& pic) {
  SceneObject* o = engine.CurrentScene().FindByName(name);
  const RectPlacement* place = o ? o->GetComponent<RectPlacement>() : nullptr;
  if (!place || !place->GetCanvas()) return {};
  const Canvas& canvas = *place->GetCanvas();
  const Rect r = place->CanvasRect();
  const Vec2 lo = canvas.CanvasToScreen(r.min), hi = canvas.CanvasToScreen(r.max);
  return {static_cast<int>(lo.x), pic.height - static_cast<int>(hi.y), static_cast<int>(hi.x), pic.height - static_cast<int>(lo.y)};
}

struct WindowSize {
  int w, h;
};
class RendererSizes : public RendererTest, public ::testing::WithParamInterface<WindowSize> {};

// Landscape, portrait and a phone: the text shows in the rect its anchors give, in its colour,
// and nothing else changes when it is left out; the half-filled bar at the top edge is filled
// from the left.
TEST_P(RendererSizes, TheInterfaceFollowsItsAnchors) {
  const auto [w, h] = GetParam();
  Shot a, b;
  testing::PixelBox box, bar;
  {
    Engine with;
    Boot(with);
    a = Render(with, w, h);
    box = LabelBox(with, "Title", a.picture);
    bar = LabelBox(with, "Bar", a.picture);
  }
  {
    Engine without;  // one engine at a time
    Boot(without, {.title = false});
    b = Render(without, w, h);
  }
  ASSERT_GT(box.x1 - box.x0, 10);
  EXPECT_GT(testing::CountHue(a.picture, testing::kTitleColor, box.x0, box.y0, box.x1, box.y1), (box.y1 - box.y0) * 4);
  EXPECT_EQ(testing::CountHue(b.picture, testing::kTitleColor, box.x0, box.y0, box.x1, box.y1), 0);
  EXPECT_EQ(testing::CountDifferent(a.picture, b.picture, box), 0) << "only the label's rect may change";

  ASSERT_GT(bar.x1 - bar.x0, 10);
  const int midY = (bar.y0 + bar.y1) / 2, quarter = (bar.x1 - bar.x0) / 4;
  EXPECT_LT(bar.y1, h / 4) << "the bar is anchored to the top";
  const Color yellow{1.0f, 0.85f, 0.1f, 1.0f};
  EXPECT_TRUE(testing::Near(a.picture.At(bar.x0 + quarter, midY), yellow, 3));
  EXPECT_FALSE(testing::Near(a.picture.At(bar.x1 - quarter, midY), yellow, 40));
}
INSTANTIATE_TEST_SUITE_P(Windows, RendererSizes,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{720, 1280}, WindowSize{540, 960}));

// Instanced drawing: the draw calls depend on the kinds of mesh, not on how many objects use them.
TEST_F(RendererTest, DrawCallsStayFlatAsTheSceneGrows) {
  auto shoot = [this](int goods) {
    Engine engine;
    Boot(engine, {.goodsPerSide = goods});
    return Render(engine, 320, 180);
  };
  const Shot a = shoot(2);
  const Shot b = shoot(12);
  EXPECT_GT(b.stats.meshInstances, a.stats.meshInstances + 500);
  EXPECT_EQ(a.stats.drawCalls, b.stats.drawCalls);
  EXPECT_LT(b.stats.drawCalls, 100);
}

// What must not be drawn: an inactive object, a disabled renderer, a mesh scaled to nothing.
TEST_F(RendererTest, HiddenMeshesAreNotDrawn) {
  struct Case {
    const char* what;
    void (*hide)(SceneObject&);
  };
  const Case cases[] = {
      {"inactive object", [](SceneObject& o) { o.SetActive(false); }},
      {"disabled renderer", [](SceneObject& o) { o.GetComponent<MeshRenderer>()->SetEnabled(false); }},
      {"zero scale", [](SceneObject& o) { o.SetLocalScale(Vec3{0.0f}); }},
  };
  for (const Case& c : cases) {
    Engine engine;
    Boot(engine);
    const Shot before = Render(engine, 320, 180);
    SceneObject* head = engine.CurrentScene().FindByName("Head");
    ASSERT_NE(head, nullptr);
    c.hide(*head);
    const Shot after = Render(engine, 320, 180);
    EXPECT_EQ(after.stats.meshInstances, before.stats.meshInstances - 1) << c.what;
  }
}

// The walls share one material: recolouring it recolours every wall.
TEST_F(RendererTest, ASharedMaterialRecoloursEveryRenderer) {
  Engine engine;
  Boot(engine);
  // Near the far corner, where two of the walls are in view.
  engine.CurrentScene().FindWithTag("Player")->SetPosition({14.0f, 0.0f, 16.0f});
  const Color green{0.1f, 0.9f, 0.1f, 1.0f};
  const Shot before = Render(engine, 540, 960);
  const int beforeCount = testing::CountHue(before.picture, green, 0, 0, 540, 960);
  SceneObject* wall = engine.CurrentScene().FindByName("Wall");
  ASSERT_NE(wall, nullptr);
  wall->GetComponent<MeshRenderer>()->SharedMaterialAt(0)->SetColor(green);
  const Shot after = Render(engine, 540, 960);
  EXPECT_GT(testing::CountHue(after.picture, green, 0, 0, 540, 960), beforeCount + 2000);
}

// A wall seen through keeps its foot: right behind the near wall the player shows through it,
// while the wall's lowest stretch is drawn as solid as ever, so the room never looks open.
TEST_F(RendererTest, AFadedWallKeepsItsFoot) {
  Engine engine;
  Boot(engine);
  for (MeshRenderer* r : engine.CurrentScene().FindObjectsOfType<MeshRenderer>())
    if (r->Object().Name() == "Wall") r->Object().SetLayer(Layers::Wall);
  SceneObject* player = engine.CurrentScene().FindWithTag("Player");
  player->SetPosition({0.0f, 0.0f, -19.0f});  // the near wall stands at z = -20, between him and the eye
  const int w = 540, h = 960;
  const Shot faded = Render(engine, w, h);
  ASSERT_GT(faded.stats.seenThrough, 0);
  renderer_->seeThrough = false;
  const Shot solid = Render(engine, w, h);
  renderer_->seeThrough = true;
  const Mat4 vp = renderer_->Camera().ViewProjection(static_cast<float>(w) / static_cast<float>(h));
  const Color wall{0.95f, 0.6f, 0.35f, 1.0f};  // the test level's walls
  // Whether the wall's colour, lit or shaded and unblended, shows where a point of it projects.
  auto wallAt = [&](const Picture& pic, Vec3 at) {
    const glm::vec4 clip = vp * glm::vec4(at, 1.0f);
    const Vec2 ndc = Vec2(clip) / clip.w;
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(w));
    const int y = static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(h));
    EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "(" << at.x << ", " << at.y << ", " << at.z << ") is off the picture";
    return testing::CountHue(pic, wall, x, y, x + 1, y + 1, 12) == 1;
  };
  int samples = 0, foot = 0, top = 0, topSolid = 0;
  for (float x = -3.0f; x <= 3.0f; x += 0.5f, ++samples) {
    foot += wallAt(faded.picture, {x, 0.3f, -20.0f}) ? 1 : 0;  // inside the foot, seen through the faded wall
    top += wallAt(faded.picture, {x, 3.0f, -20.0f}) ? 1 : 0;
    topSolid += wallAt(solid.picture, {x, 3.0f, -20.0f}) ? 1 : 0;
  }
  EXPECT_EQ(foot, samples);
  EXPECT_EQ(topSolid, samples);
  EXPECT_EQ(top, 0) << "the wall's top is seen through";
}

}  // namespace
}  // namespace heist

namespace heist {
namespace {

// The renderer keeps to OpenGL ES 3.0 (the browser build's WebGL2): on an ES context its shaders
// build and it draws the same picture as on desktop GL.
TEST(RendererOnGles, DrawsWhatDesktopGlDraws) {
  auto shoot = [](OffscreenContext::Api api) {
    OffscreenContext context(api);
    EXPECT_TRUE(context.Valid()) << context.Error();
    testing::KeepGlDriverLoaded();
    if (!context.Valid()) return Picture{};
    Engine engine;
    engine.RegisterScene(0, [](Scene& s) { BuildRenderScene(s); });
    engine.BootScene(0);
    engine.RunFrame();
    Framebuffer target(480, 270);
    target.Bind();
    Renderer renderer;
    EXPECT_TRUE(renderer.Valid()) << renderer.Error();
    renderer.Draw(engine.CurrentScene(), {480, 270}, 0.0f);
    return target.Read();
  };
  const Picture es = shoot(OffscreenContext::Api::GLES30);
  const Picture desktop = shoot(OffscreenContext::Api::DesktopGL33);
  ASSERT_EQ(es.rgba.size(), desktop.rgba.size());
  EXPECT_GT(testing::CountHue(es, testing::kPlayerColor, 0, 0, es.width, es.height), 100);
  EXPECT_LT(testing::CountDifferent(es, desktop, {}), es.width * es.height / 100);
}

}  // namespace
}  // namespace heist
