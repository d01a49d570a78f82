// The renderer, offscreen: what a picture of a known scene must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/RectPlacement.h"
#include "render/Framebuffer.h"
#include "render/OffscreenContext.h"
#include "render/Renderer.h"
#include "support/RenderTestScene.h"

namespace heist {
namespace {

using testing::BuildRenderScene;
using testing::RenderSceneOptions;

struct Shot {
  Picture picture;
  DrawStats stats;
};

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { context_ = new OffscreenContext(); }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(context_->Valid()) << context_->Error(); }

  Shot Render(Engine& engine, int w, int h, Renderer* reuse = nullptr) {
    Framebuffer target(w, h);
    EXPECT_TRUE(target.Complete());
    target.Bind();
    std::unique_ptr<Renderer> own;
    Renderer* r = reuse;
    if (!r) {
      own = std::make_unique<Renderer>();
      r = own.get();
    }
    EXPECT_TRUE(r->Valid()) << r->Error();
    r->Draw(engine.CurrentScene(), {static_cast<float>(w), static_cast<float>(h)}, 1.0f / 60.0f);
    return {target.Read(), r->Stats()};
  }
  static Engine& Boot(Engine& engine, RenderSceneOptions opt = {}) {
    engine.RegisterScene(0, [opt](Scene& s) { BuildRenderScene(s, opt); });
    engine.BootScene(0);
    engine.RunFrame();
    return engine;
  }

  static OffscreenContext* context_;
};
OffscreenContext* RendererTest::context_ = nullptr;

bool Near(Picture::Pixel p, Color c, int tolerance) {
  auto d = [](std::uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)); };
  return d(p.r, c.r) <= tolerance && d(p.g, c.g) <= tolerance && d(p.b, c.b) <= tolerance;
}

// Pixels whose hue is that of `c` (the lit shades of one colour keep its proportions).
[[maybe_unused]] int CountHue(const Picture& pic, Color c, int x0, int y0, int x1, int y1) {
  int n = 0;
  const float cm = std::max({c.r, c.g, c.b});
  for (int y = std::max(0, y0); y < std::min(pic.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pic.width, x1); ++x) {
      const Picture::Pixel p = pic.At(x, y);
      const float pm = std::max({p.r, p.g, p.b}) / 255.0f;
      if (pm < 0.15f) continue;
      const float s = pm / cm;
      if (Near(p, {c.r * s, c.g * s, c.b * s, 1}, 18)) ++n;
    }
  return n;
}

TEST_F(RendererTest, ScratchWrite) {
  Engine engine;
  Boot(engine);
  Shot shot = Render(engine, 1280, 720);
  WritePng(shot.picture, std::string(1, '/') + "tmp/render_scratch.png");
  Shot tall = Render(engine, 540, 960);
  WritePng(tall.picture, "/tmp/render_scratch_tall.png");
  std::printf("draw calls %d instances %d widgets %d\n", shot.stats.drawCalls, shot.stats.meshInstances, shot.stats.widgets);
}

}  // namespace
}  // namespace heist
