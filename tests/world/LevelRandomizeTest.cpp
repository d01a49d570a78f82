// The level set piece: which template is placed, where, and what is recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "platform/core/SettingsStore.h"
#include "world/LevelRandomize.h"

namespace heist::test {
namespace {

using LevelRandomizeTest = EngineFixture;

TEST_F(LevelRandomizeTest, PlacesTheTemplateAfterTheCounterAtTheFixedSpot) {
  struct Case {
    int templates;
    int expectedIndex;  // -1: nothing created
  };
  // The expected indexes fit a counter that starts at 0 and moves on by one before placing: three
  // templates give 1, while a single template has no index 1 and gives 0.
  for (const Case c : {Case{3, 1}, Case{1, 0}, Case{2, 1}, Case{0, -1}}) {
    SCOPED_TRACE(c.templates);
    // Assigning alone would construct the new engine before destroying the old one, so two would
    // briefly coexist.
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(kSeed);
    LevelRandomize* placer = nullptr;
    SceneObject* parent = nullptr;
    Build([&](Scene& s) {
      parent = &s.CreateObject("Level");
      // With the parent at the origin, local and world placement would look alike; here a local
      // spot would land at x 63.7 instead of 58.7.
      parent->SetPosition({5.0f, 1.0f, -3.0f});  // the spot is a world position, not local
      placer = &s.CreateObject("Placer").AddComponent<LevelRandomize>();
      placer->levelParents = parent;
      for (int i = 0; i < c.templates; ++i)
        placer->_levelPrefabs.emplace_back("Piece" + std::to_string(i), [](SceneObject&) {});
    });
    // The -1 default tells a missing key from a stored 0, which is expected even with no
    // templates.
    EXPECT_EQ(engine->Settings().GetInt("LevelCounter", -1), c.expectedIndex < 0 ? 0 : c.expectedIndex);
    if (c.expectedIndex < 0) {
      EXPECT_FALSE(placer->levelInst);
      EXPECT_EQ(parent->Children().size(), 0u);
      continue;
    }
    // Stops the test before the dereference below if nothing was placed.
    ASSERT_TRUE(placer->levelInst);
    SceneObject& piece = *placer->levelInst;
    EXPECT_EQ(piece.Name(), "Piece" + std::to_string(c.expectedIndex));
    EXPECT_EQ(piece.Parent(), parent);
    const Vec3 p = piece.Position();
    EXPECT_NEAR(p.x, 58.7f, 1e-4f);
    EXPECT_NEAR(p.y, 0.95204f, 1e-4f);
    EXPECT_NEAR(p.z, 136.273f, 1e-4f);
    EXPECT_EQ(placer->LevelCount(), c.expectedIndex);
  }
}

}  // namespace
}  // namespace heist::test
