// The wall colour: the number stored at the end of one round paints the walls at the next load.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/presentation/MeshRenderer.h"
#include "platform/core/SettingsStore.h"
#include "support/EngineFixture.h"
#include "support/RecordingRandom.h"
#include "support/ScriptedRandom.h"
#include "world/ColorManager.h"

namespace heist::test {
namespace {

// Differs from all seven entries of kColors, so walls that still show it prove that no colour was
// applied.
const Color kAuthored{0.5f, 0.5f, 0.5f, 1.0f};
const Color kColors[7] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
                          {0, 1, 1, 1}, {1, 0, 1, 1}, {0.2f, 0.3f, 0.4f, 1}};

class ColorManagerTest : public EngineFixture {
 protected:
  // The number must be in the settings before the scene is built, because the load reads it. An
  // empty optional leaves the key unset, which is the case of a first run.
  void BuildHub(std::optional<int> stored) {
    if (stored) engine->Settings().SetInt("ColorNumber", *stored);
    walls = std::make_shared<Material>("Walls", kAuthored);
    Build([&](Scene& s) {
      SceneObject& hub = s.CreateObject("Hub");
      manager = &hub.AddComponent<ColorManager>();
      manager->wallsMaterial = walls;
      manager->colorBase = kColors[0];
      manager->color1 = kColors[1];
      manager->color2 = kColors[2];
      manager->color3 = kColors[3];
      manager->color4 = kColors[4];
      manager->color5 = kColors[5];
      manager->color6 = kColors[6];
      for (const char* name : {"WallA", "WallB"}) {
        auto& r = s.CreateObject(name, &hub).AddComponent<MeshRenderer>();
        // Both renderers get the same Material object, so one colour change on it reaches each
        // wall.
        r.AddMaterial(walls);
        renderers.push_back(&r);
      }
    });
    RunFrames(1);
  }

  MaterialRef walls;
  // The manager and the renderers are raw pointers into the current engine's scene and dangle once
  // that engine is reset.
  ColorManager* manager = nullptr;
  std::vector<MeshRenderer*> renderers;
};

TEST_F(ColorManagerTest, StoredNumberPicksTheWallColourAndIsWrittenBack) {
  struct Case {
    std::optional<int> stored;
    Color expected;
    int storedAfter;
  };
  // 0 to 6 pick the colour at that index, and a missing number counts as 0. Numbers outside that
  // range, such as 7 or -1, leave the authored colour but are still kept as stored.
  const Case cases[] = {
      {std::nullopt, kColors[0], 0}, {0, kColors[0], 0}, {1, kColors[1], 1}, {3, kColors[3], 3},
      {6, kColors[6], 6},            {7, kAuthored, 7},  {8, kAuthored, 8},  {9, kAuthored, 9},
      {-1, kAuthored, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? *c.stored : -100);
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(kSeed);
    // BuildHub appends, so without this the loop below would read renderers destroyed with the
    // previous engine.
    renderers.clear();
    BuildHub(c.stored);
    EXPECT_EQ(manager->ColorNumber(), c.storedAfter);
    EXPECT_TRUE(engine->Settings().HasKey("ColorNumber"));
    // No case stores -99, so a missing key cannot pass for a stored number.
    EXPECT_EQ(engine->Settings().GetInt("ColorNumber", -99), c.storedAfter);
    // The material is shared: every wall shows it.
    for (MeshRenderer* r : renderers) EXPECT_EQ(r->SharedMaterialAt(0)->GetColor(), c.expected);
  }
}

TEST_F(ColorManagerTest, SettingTheNumberStoresItForTheNextLoadWithoutRepainting) {
  BuildHub(2);
  ASSERT_EQ(walls->GetColor(), kColors[2]);
  manager->ColorNumber(5);
  EXPECT_EQ(engine->Settings().GetInt("ColorNumber"), 5);
  EXPECT_EQ(walls->GetColor(), kColors[2]);

  auto scripted = std::make_unique<ScriptedRandom>();
  scripted->Push(8);
  engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
  manager->RandomColor();
  EXPECT_EQ(manager->ColorNumber(), 8);
  EXPECT_EQ(engine->Settings().GetInt("ColorNumber"), 8);
  manager->ChangeColor();  // 8 applies no colour
  // The walls keep the last colour applied, that of number 2, and do not fall back to kAuthored.
  EXPECT_EQ(walls->GetColor(), kColors[2]);

  // The draw is one of ten: exactly [0, 10), the top one included.
  auto recording = std::make_unique<RecordingRandom>();
  recording->script = {{10, 9}};
  // Taken before the move below empties the pointer, so the recorded draws can still be read
  // afterwards.
  RecordingRandom& drawn = *recording;
  engine->SetRandom(RandomKind::Gameplay, std::move(recording));
  manager->RandomColor();
  EXPECT_EQ(drawn.asked, (std::vector<RecordingRandom::Draw>{{10, 9}}));
  EXPECT_EQ(manager->ColorNumber(), 9);
}

}  // namespace
}  // namespace heist::test
