// The camera never loses the player: on the real level, walked along every room's near wall and
// past every tree, the player's body shows in its row colour in the offscreen picture, also when
// a wall or a tree crown stands between him and the eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Level.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "render/Framebuffer.h"
#include "render/Renderer.h"
#include "support/OffscreenGlTest.h"
#include "support/RenderPixels.h"
#include "ui/RowColors.h"
#include "world/HubRandomizer.h"

namespace heist {
namespace {

constexpr int kWidth = 400, kHeight = 225;
constexpr float kFrameSeconds = 1.0f / 30.0f;  // a slow phone's frame
constexpr float kStep = 5.0f * kFrameSeconds;  // the player's full speed
constexpr int kMinPlayerPixels = 40;

struct Box {
  Vec3 min, max;
};

Box WorldBox(const SceneObject& o) {
  const MeshRenderer* r = o.GetComponent<MeshRenderer>();
  const Mat4 m = glm::scale(glm::translate(o.WorldMatrix(), r ? r->offset : Vec3(0.0f)), r ? r->size : Vec3(1.0f));
  const Vec3 c(m[3]);
  const Vec3 h = 0.5f * Vec3(std::fabs(m[0][0]) + std::fabs(m[1][0]) + std::fabs(m[2][0]),
                             std::fabs(m[0][1]) + std::fabs(m[1][1]) + std::fabs(m[2][1]),
                             std::fabs(m[0][2]) + std::fabs(m[1][2]) + std::fabs(m[2][2]));
  return {c - h, c + h};
}

// The walk of one boot, as points on the floor joined by straight runs: into each room and
// along its near wall (the eye looks from -z), and behind each tree of the court as the eye sees
// it, from one side to the other.
std::vector<Vec3> Walk(Scene& scene, const HubRandomizer& hub) {
  SceneObject* hubObject = scene.FindByName("Hub");
  const Box court = WorldBox(*hubObject->FindChild("Floor"));
  const Vec3 centre = (court.min + court.max) * 0.5f;
  auto floorOf = [](const std::vector<Ref<SceneObject>>& side) {
    for (const Ref<SceneObject>& room : side)
      if (room->ActiveInScene()) return WorldBox(*room->FindChild("Floor"));
    return Box{};
  };
  auto room = [&](std::vector<Vec3>& path, const Box& floor, Vec3 door) {
    const Vec3 mid = (floor.min + floor.max) * 0.5f;
    const Vec3 inside = door + glm::normalize(Vec3{mid.x, 0, mid.z} - door) * 1.5f;
    const float z = floor.min.z + 0.8f;
    path.insert(path.end(), {door, inside, Vec3{floor.min.x + 0.8f, 0, z}, Vec3{floor.max.x - 0.8f, 0, z}, inside, door});
  };
  std::vector<Vec3> trees;
  for (SceneObject* o : hubObject->Children())
    if (o->Name() == "Crown") {
      const Box crown = WorldBox(*o);
      trees.push_back((crown.min + crown.max) * 0.5f);
    }
  auto tree = [&](std::vector<Vec3>& path, bool right, bool far) {
    for (Vec3 c : trees) {
      if ((c.x > centre.x) != right || (c.z > centre.z) != far) continue;
      const float z = c.z + 1.1f;
      path.insert(path.end(), {Vec3{c.x + (right ? -2.2f : 2.2f), 0, z}, Vec3{c.x + (right ? 1.0f : -1.0f), 0, z},
                               Vec3{c.x + (right ? -2.2f : 2.2f), 0, z}});
    }
  };
  const float y = 0.0f;
  const Vec3 start{centre.x, y, centre.z - 4.5f};  // the open court, clear of the set piece
  std::vector<Vec3> path{start};
  room(path, floorOf(hub.leftRooms), {court.min.x, y, centre.z});
  tree(path, false, false);
  tree(path, true, false);
  room(path, floorOf(hub.rightRooms), {court.max.x, y, centre.z});
  tree(path, true, true);
  room(path, floorOf(hub.upRooms), {centre.x, y, court.max.z});
  tree(path, false, true);
  path.push_back(start);
  return path;
}

// Pixels of the player's hue, lit or shaded, and seen through a faded wall (which tints it a
// little), within a box of the picture.
int CountPlayerHue(const Picture& pic, Color c, int x0, int y0, int x1, int y1) {
  return testing::CountHue(pic, c, x0, y0, x1, y1, 34);
}

// The player's pixels in its row colour within its projected box.
int PlayerPixels(const Picture& pic, const Renderer& renderer, Vec3 feet, Color color) {
  const Mat4 vp = renderer.Camera().ViewProjection(static_cast<float>(pic.width) / static_cast<float>(pic.height));
  Vec2 lo{1e9f}, hi{-1e9f};
  for (float x : {-0.5f, 0.5f})
    for (float y : {0.0f, 1.9f})
      for (float z : {-0.5f, 0.5f}) {
        const glm::vec4 clip = vp * glm::vec4(feet + Vec3{x, y, z}, 1.0f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        const Vec2 px{(ndc.x * 0.5f + 0.5f) * static_cast<float>(pic.width), (0.5f - ndc.y * 0.5f) * static_cast<float>(pic.height)};
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
      }
  return CountPlayerHue(pic, color, static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x) + 1,
                           static_cast<int>(hi.y) + 1);
}

class CameraTest : public testing::OffscreenGlTest<::testing::TestWithParam<int>> {};

// Aspect ratios: the desktop window and a phone held upright.
struct View {
  int w, h;
};

TEST_P(CameraTest, ThePlayerShowsAlongNearWallsAndBehindTrees) {
  ASSERT_TRUE(GlContext().Valid()) << GlContext().Error();
  const int index = GetParam();
  for (View view : {View{kWidth, kHeight}, View{kHeight, kWidth}}) {
    SCOPED_TRACE(view.w > view.h ? "landscape" : "portrait");
    Engine engine(3);
    engine.Service<InputAxes>().ScreenSize({static_cast<float>(view.w), static_cast<float>(view.h)});
    RegisterGame(engine);
    engine.BootScene(kLevelScene);
    engine.RunFrames(2);
    Scene& scene = engine.CurrentScene();
    // The generator's choice, made for this index: one room per side, the side's last if it has fewer.
    HubRandomizer* hub = scene.FindObjectOfType<HubRandomizer>();
    ASSERT_NE(hub, nullptr);
    for (auto* side : {&hub->leftRooms, &hub->rightRooms, &hub->upRooms}) {
      const int chosen = std::min(index, static_cast<int>(side->size()) - 1);
      for (int i = 0; i < static_cast<int>(side->size()); ++i) (*side)[static_cast<std::size_t>(i)]->SetActive(i == chosen);
    }
    // Rivals stand aside: the walk is about the level's walls and trees.
    for (SceneObject* bot : scene.FindAllWithTag("Enemy")) bot->SetPosition(bot->Position() + Vec3{0, -50, 0});
    SceneObject* player = scene.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Color color = *InRoundRowColor("Player");

    Framebuffer target(view.w, view.h);
    ASSERT_TRUE(target.Complete());
    Renderer renderer;
    ASSERT_TRUE(renderer.Valid()) << renderer.Error();
    renderer.drawInterface = false;
    const Vec2 pixels{static_cast<float>(view.w), static_cast<float>(view.h)};

    const std::vector<Vec3> path = Walk(scene, *hub);
    int frame = 0, checked = 0, covered = 0, hiddenWithoutFade = 0;
    player->SetPosition(path.front());
    for (std::size_t leg = 1; leg < path.size(); ++leg) {
      const Vec3 from = path[leg - 1], to = path[leg];
      const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / kStep)));
      for (int i = 1; i <= steps; ++i, ++frame) {
        const Vec3 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        player->SetPosition(at);
        target.Bind();
        renderer.Draw(scene, pixels, kFrameSeconds);
        if (frame % 4 != 0) continue;
        ++checked;
        const bool cover = renderer.Stats().seenThrough > 0;
        const Picture pic = target.Read();
        const int seen = PlayerPixels(pic, renderer, at, color);
        EXPECT_GE(seen, kMinPlayerPixels) << "frame " << frame << " at (" << at.x << ", " << at.z << ")";
        if (!cover) continue;
        ++covered;
        // The same moment with nothing faded (that draw leaves the fades as they are): whether
        // the cover was real.
        renderer.seeThrough = false;
        renderer.Draw(scene, pixels, 0.0f);
        renderer.seeThrough = true;
        if (PlayerPixels(target.Read(), renderer, at, color) < kMinPlayerPixels) ++hiddenWithoutFade;
      }
    }
    EXPECT_GT(checked, 200);
    // The walk does take the player behind walls and crowns that would hide him.
    EXPECT_GT(covered, 20);
    EXPECT_GT(hiddenWithoutFade, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(RoomIndex, CameraTest, ::testing::Values(0, 1, 2, 3));

// Where the camera looks, for a table of places on a 14 by 14 shop inside a 48 by 34 mall, in
// each shape of view: never past the mall's walls, on the shop where the picture has room, and
// the player always inside the picture with his margins.
TEST(CameraFraming, AimsInsideTheMallAndKeepsThePlayerInView) {
  const FollowCamera camera;
  const FollowCamera::Area shop{{-23.0f, -7.0f}, {-9.0f, 7.0f}}, mall{{-24.0f, -10.0f}, {24.0f, 24.0f}};
  const Vec3 places[] = {{-16.0f, 0.0f, 0.0f},  {-22.5f, 0.0f, -6.5f}, {-9.5f, 0.0f, 6.5f},
                         {-22.5f, 0.0f, 6.5f},  {-16.0f, 0.0f, -6.8f}, {-9.2f, 0.0f, 0.0f}};
  for (const float aspect : {390.0f / 844.0f, 820.0f / 1180.0f, 844.0f / 390.0f}) {
    const content::Framing f = camera.FramingFor(aspect);
    const float pitch = glm::radians(f.pitchDegrees), half = glm::radians(f.fovYDegrees) * 0.5f;
    for (const Vec3 player : places) {
      SCOPED_TRACE(::testing::Message() << "aspect " << aspect << " at " << player.x << ", " << player.z);
      // Asked to look far outside (a lead gone wild): still inside the mall.
      for (const Vec3 wanted : {player, player + Vec3{-40.0f, 0.0f, -40.0f}, player + Vec3{40.0f, 0.0f, 40.0f}}) {
        const FollowCamera::View v = camera.Framed(wanted, player, shop, mall, aspect);
        EXPECT_GE(v.lookAt.x, mall.min.x - 1e-3f);
        EXPECT_LE(v.lookAt.x, mall.max.x + 1e-3f);
        EXPECT_GE(v.lookAt.z, mall.min.y - 1e-3f);
        EXPECT_LE(v.lookAt.z, mall.max.y + 1e-3f);
        EXPECT_GT(v.distance, 0.0f);
        EXPECT_LE(v.distance, f.distance + 1e-3f);
        // The player's feet and head, from the eye: within the picture's height and width.
        const Vec3 eye = v.lookAt + Vec3{0.0f, v.distance * std::sin(pitch), -v.distance * std::cos(pitch)};
        for (const float y : {0.0f, 1.9f}) {
          const Vec3 d = player + Vec3{0.0f, y, 0.0f} - eye;
          const float down = std::atan2(-d.y, d.z);
          EXPECT_GT(down, pitch - half) << "above the picture";
          EXPECT_LT(down, pitch + half) << "below the picture";
          const float depth = d.z * std::cos(pitch) - d.y * std::sin(pitch);
          EXPECT_LT(std::fabs(d.x), depth * std::tan(half) * aspect) << "off a side";
        }
      }
      // With no lead, the middle of the shop is what it looks at when the player stands there.
      if (player == places[0]) {
        const FollowCamera::View v = camera.Framed(player, player, shop, mall, aspect);
        EXPECT_NEAR(v.lookAt.x, -16.0f, 0.5f);
      }
    }
  }
}

}  // namespace
}  // namespace heist
