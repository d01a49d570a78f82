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

// The rows a character covers on screen: the picture drawn again without its meshes differs
// exactly where it shows. 0 when it is off screen.
int HeightInPixels(const ShotView& v, SceneObject& character) {
  std::vector<MeshRenderer*> meshes;
  for (MeshRenderer* r : character.GetComponentsInChildren<MeshRenderer>())
    if (r->Enabled()) meshes.push_back(r);
  for (MeshRenderer* r : meshes) r->SetEnabled(false);
  const Picture without = v.redraw();
  for (MeshRenderer* r : meshes) r->SetEnabled(true);
  int top = v.picture.height, bottom = -1;
  for (int y = 0; y < v.picture.height; ++y)
    for (int x = 0; x < v.picture.width; ++x) {
      const Picture::Pixel p = v.picture.At(x, y), q = without.At(x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      break;
    }
  return bottom < 0 ? 0 : bottom - top + 1;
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
      const int height = HeightInPixels(v, *player);
      SCOPED_TRACE("level " + std::to_string(shot.level) + " seed " + std::to_string(shot.seed) + " at " + shot.at);
      EXPECT_GE(height, 36);
      shortest = std::min(shortest, height);
    }));
  }
  std::printf("the player at 390x844: at least %d px tall\n", shortest);
}

}  // namespace
}  // namespace heist
