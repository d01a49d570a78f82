// The camera frames the play, not the sky: pictures of running rounds (several seeds and levels)
// in a phone upright, a phone on its side and a tablet show little of the clear colour, and on a
// phone upright the characters stand tall enough for a fight to read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/WindowedGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/presentation/MeshRenderer.h"
#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "platform/presentation/RectPlacement.h"
#include "support/RenderPixels.h"
#include "support/KeepGlDriver.h"

namespace heist {
namespace {

namespace fs = std::filesystem;

struct Shot {
  int level, seed;
  const char* at;
};
// Early and late in rounds of the first level, a middling one and a crowded one.
const Shot kShots[] = {{1, 1, "5"}, {1, 2, "12"}, {3, 3, "8"}, {3, 5, "15"}, {8, 1, "6"}, {8, 3, "12"}, {15, 4, "20"}, {15, 2, "9"}};

struct Shape {
  const char* name;
  int w, h;
};
const Shape kShapes[] = {{"portrait", 390, 844}, {"landscape", 844, 390}, {"tablet", 820, 1180}};

float SkyShare(const Picture& pic) {
  const Color sky = Renderer::SkyColor();
  auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  const int r = byte(sky.r), g = byte(sky.g), b = byte(sky.b);
  int n = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const Picture::Pixel p = pic.At(x, y);
      if (std::abs(p.r - r) <= 1 && std::abs(p.g - g) <= 1 && std::abs(p.b - b) <= 1) ++n;
    }
  return static_cast<float>(n) / static_cast<float>(pic.width * pic.height);
}

// Where a character shows on screen (top-left origin, half-open): the picture drawn again
// without its meshes differs exactly there. Empty when it is off screen.
testing::PixelBox Silhouette(const ShotView& v, SceneObject& character) {
  std::vector<MeshRenderer*> meshes;
  for (MeshRenderer* r : character.GetComponentsInChildren<MeshRenderer>())
    if (r->Enabled()) meshes.push_back(r);
  for (MeshRenderer* r : meshes) r->SetEnabled(false);
  const Picture without = v.redraw();
  for (MeshRenderer* r : meshes) r->SetEnabled(true);
  testing::PixelBox box{v.picture.width, v.picture.height, 0, 0};
  for (int y = 0; y < v.picture.height; ++y)
    for (int x = 0; x < v.picture.width; ++x) {
      const Picture::Pixel p = v.picture.At(x, y), q = without.At(x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
  return box.x1 > box.x0 ? box : testing::PixelBox{};
}

// The fixed joystick's ring on screen (top-left origin).
testing::PixelBox JoystickBox(Scene& scene, int pictureHeight) {
  const SceneObject* base = scene.FindByName("JoystickBase");
  const RectPlacement* place = base ? base->GetComponent<RectPlacement>() : nullptr;
  if (!place || !place->GetCanvas()) return {};
  const Rect r = place->CanvasRect();
  const Vec2 lo = place->GetCanvas()->CanvasToScreen(r.min), hi = place->GetCanvas()->CanvasToScreen(r.max);
  return {static_cast<int>(lo.x), pictureHeight - static_cast<int>(hi.y), static_cast<int>(hi.x),
          pictureHeight - static_cast<int>(lo.y)};
}

class FramingTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove(file_); }
  // Takes the screenshot and hands the picture over; false when the moment was not reached.
  bool Take(const Shot& shot, const Shape& shape, const ShotInspector& inspect) {
    Options o;
    o.seed = static_cast<std::uint64_t>(shot.seed);
    o.level = shot.level;
    o.screenshot = file_.string();
    o.at = shot.at;
    return TakeScreenshot(o, shape.w, shape.h, [&](const ShotView& v) {
             testing::KeepGlDriverLoaded();
             inspect(v);
           }) == 0;
  }
  fs::path file_ = fs::temp_directory_path() / ("heist-framing-" + std::to_string(::getpid()) + ".png");
};

TEST_F(FramingTest, TheLevelFillsTheViewInEveryShape) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    float sum = 0.0f, worst = 0.0f;
    int frames = 0;
    for (const Shot& shot : kShots) {
      ASSERT_TRUE(Take(shot, shape, [&](const ShotView& v) {
        const float share = SkyShare(v.picture);
        sum += share;
        worst = std::max(worst, share);
        ++frames;
      })) << "level " << shot.level << " seed " << shot.seed << " at " << shot.at;
    }
    ASSERT_EQ(frames, static_cast<int>(std::size(kShots)));
    std::printf("%s: sky mean %.1f%%, worst %.1f%% over %d frames\n", shape.name, 100.0f * sum / frames, 100.0f * worst,
                frames);
    EXPECT_LE(sum / static_cast<float>(frames), 0.15f);
    EXPECT_LE(worst, 0.25f);
  }
}

TEST_F(FramingTest, CharactersStandTallOnAPhoneUpright) {
  int shortest = 1 << 20;
  for (const Shot& shot : kShots) {
    ASSERT_TRUE(Take(shot, kShapes[0], [&](const ShotView& v) {
      SceneObject* player = v.engine.CurrentScene().FindWithTag("Player");
      ASSERT_NE(player, nullptr);
      const testing::PixelBox box = Silhouette(v, *player);
      SCOPED_TRACE("level " + std::to_string(shot.level) + " seed " + std::to_string(shot.seed) + " at " + shot.at);
      EXPECT_GE(box.y1 - box.y0, 36);
      shortest = std::min(shortest, box.y1 - box.y0);
    }));
  }
  std::printf("the player at 390x844: at least %d px tall\n", shortest);
}

// On its side the picture is short: the player still stands clear of the joystick's ring.
TEST_F(FramingTest, OnItsSideThePlayerStandsClearOfTheJoystick) {
  for (const Shot& shot : kShots) {
    ASSERT_TRUE(Take(shot, kShapes[1], [&](const ShotView& v) {
      Scene& scene = v.engine.CurrentScene();
      const testing::PixelBox body = Silhouette(v, *scene.FindWithTag("Player"));
      const testing::PixelBox stick = JoystickBox(scene, v.picture.height);
      SCOPED_TRACE("level " + std::to_string(shot.level) + " seed " + std::to_string(shot.seed) + " at " + shot.at);
      ASSERT_GT(body.y1, body.y0) << "the player is in the picture";
      ASSERT_GT(stick.y1, stick.y0);
      const bool overlap = body.x0 < stick.x1 && stick.x0 < body.x1 && body.y0 < stick.y1 && stick.y0 < body.y1;
      EXPECT_FALSE(overlap) << "player rows " << body.y0 << ".." << body.y1 << ", ring rows " << stick.y0 << ".." << stick.y1;
    }));
  }
}

}  // namespace
}  // namespace heist
