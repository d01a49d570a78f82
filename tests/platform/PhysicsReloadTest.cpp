// A level loaded again steps exactly as it did the first time: the world forgets the old scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PhysicsScene.h"

namespace heist::test {
namespace {

// A heap of boxes tumbling onto a floor: many pairs, so the solver's order shows in the poses.
void Heap(Scene& s) {
  Floor(s);
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(i % 5) * 0.45f - 1.0f;
    const float z = static_cast<float>((i / 5) % 3) * 0.45f - 0.5f;
    DynamicBox(s, "Box" + std::to_string(i), {x, 1.0f + static_cast<float>(i) * 0.3f, z});
  }
  Character(s, "Runner", {3, 1, 0});
}

std::vector<Vec3> Poses(Engine& e) {
  std::vector<Vec3> poses;
  for (SceneObject* o : e.CurrentScene().Objects())
    if (o->GetComponent<PhysicsBody>()) poses.push_back(o->Position());
  return poses;
}

std::vector<Vec3> PlayOnce(Engine& e) {
  // The runner crosses the heap, so pairs come and go as the boxes settle.
  for (int frame = 0; frame < 240; ++frame) {
    if (SceneObject* runner = e.CurrentScene().FindByName("Runner"))
      runner->GetComponent<PhysicsBody>()->Velocity({-2.0f, 0.0f, 0.1f});
    e.RunFrame();
  }
  return Poses(e);
}

TEST(PhysicsReload, TheSameSceneLoadedAgainStepsToTheSamePoses) {
  Engine engine(5);
  engine.RegisterScene(0, Heap);
  engine.RegisterScene(1, [](Scene& s) { Floor(s); DynamicBox(s, "Other", {0, 3, 0}); });
  engine.BootScene(0);
  const std::vector<Vec3> first = PlayOnce(engine);
  ASSERT_EQ(first.size(), 41u);
  for (int reload : {0, 1}) {  // straight after the heap, and after another scene in between
    if (reload == 1) {
      engine.LoadScene(1);
      engine.RunFrames(30);
    }
    engine.LoadScene(0);
    const std::vector<Vec3> again = PlayOnce(engine);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(again[i].x, first[i].x) << "body " << i << ", load " << reload;
      EXPECT_EQ(again[i].y, first[i].y) << "body " << i << ", load " << reload;
      EXPECT_EQ(again[i].z, first[i].z) << "body " << i << ", load " << reload;
    }
  }
}

}  // namespace
}  // namespace heist::test
