// Shirts and shoe boxes recolour their own copy of their first material when the scene starts.
#include <gtest/gtest.h>

#include <memory>

#include "platform/presentation/MeshRenderer.h"
#include "support/EngineFixture.h"
#include "support/RecordingRandom.h"
#include "support/ScriptedRandom.h"
#include "world/ShirtRandomColor.h"
#include "world/ShoeBoxColorRandom.h"

namespace heist::test {
namespace {

using ColorRandomizerTest = EngineFixture;

// Differs from each colour the tests put in a palette and from the shoe boxes' red, so a material
// still equal to it was not recoloured.
const Color kAuthored{0.9f, 0.9f, 0.9f, 1.0f};

// Slot n gets red n/10 and the base gets 0, so the red channel alone tells which draw was used: a
// draw of 3 must show 0.3. The fields are filled while the scene is being built, before the
// start-up that reads them.
ShirtRandomColor& AddShirt(Scene& s, const char* name, const MaterialRef& cloth) {
  SceneObject& o = s.CreateObject(name);
  o.AddComponent<MeshRenderer>().AddMaterial(cloth);
  auto& shirt = o.AddComponent<ShirtRandomColor>();
  shirt.TopColorBase = {0.0f, 0.0f, 0.0f, 1.0f};
  Color* slots[] = {&shirt.TopColor1, &shirt.TopColor2, &shirt.TopColor3,
                    &shirt.TopColor4, &shirt.TopColor5, &shirt.TopColor6};
  for (int i = 0; i < 6; ++i) *slots[i] = {0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 1.0f};
  return shirt;
}

TEST_F(ColorRandomizerTest, ShirtTakesTheDrawnColourOnItsOwnMaterialCopy) {
  struct Case {
    int draw;
    Color expected;
  };
  const Case cases[] = {{0, {0.0f, 0.0f, 0.0f, 1.0f}}, {3, {0.3f, 0.0f, 0.0f, 1.0f}},
                        {6, {0.6f, 0.0f, 0.0f, 1.0f}}, {7, kAuthored}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(kSeed);
    auto scripted = std::make_unique<ScriptedRandom>();
    scripted->Push(c.draw).Push(7);  // the second shirt keeps its colour
    // Taken before the move, because the engine owns the generator from then on. The reference
    // lasts until the next case resets the engine.
    ScriptedRandom& draws = *scripted;
    engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
    auto cloth = std::make_shared<Material>("Cloth", kAuthored);
    ShirtRandomColor *first = nullptr, *second = nullptr;
    Build([&](Scene& s) {
      first = &AddShirt(s, "Shirt1", cloth);
      second = &AddShirt(s, "Shirt2", cloth);
    });
    RunFrames(1);
    // One draw per shirt: the 7 that leaves a colour alone still uses up a draw.
    EXPECT_EQ(draws.IntDraws(), 2);
    // The reference is empty until the shirt has started, and the lines below dereference it.
    ASSERT_TRUE(first->rend);
    const Color expected = c.expected;
    // The slots hold computed products such as 0.1f * 3, so red is compared with a tolerance
    // instead of bit for bit.
    EXPECT_NEAR(first->rend->SharedMaterialAt(0)->GetColor().r, expected.r, 1e-6f);
    EXPECT_EQ(first->rend->SharedMaterialAt(0)->GetColor().a, 1.0f);
    // Neither the asset nor the other shirt sharing it changed.
    EXPECT_EQ(cloth->GetColor(), kAuthored);
    EXPECT_EQ(second->rend->SharedMaterialAt(0)->GetColor(), kAuthored);
  }
}

// Each shirt draws one of eight: exactly [0, 8), so the last of the seven colours has its chance.
TEST_F(ColorRandomizerTest, EachShirtDrawsOneOfEight) {
  auto recording = std::make_unique<RecordingRandom>();
  // Each pair is the bound expected and the answer given: bound 8 answered 6, then bound 8
  // answered 7.
  recording->script = {{8, 6}, {8, 7}};
  RecordingRandom& drawn = *recording;
  engine->SetRandom(RandomKind::Gameplay, std::move(recording));
  auto cloth = std::make_shared<Material>("Cloth", kAuthored);
  ShirtRandomColor* first = nullptr;
  Build([&](Scene& s) {
    first = &AddShirt(s, "Shirt1", cloth);
    AddShirt(s, "Shirt2", cloth);
  });
  RunFrames(1);
  // Comparing the whole list checks the bounds, the order and that no third draw was made.
  EXPECT_EQ(drawn.asked, (std::vector<RecordingRandom::Draw>{{8, 6}, {8, 7}}));
  EXPECT_NEAR(first->rend->SharedMaterialAt(0)->GetColor().r, 0.6f, 1e-6f);
}

// The fields are set to blue and green, so a box that read either of them would not come out pure
// red.
TEST_F(ColorRandomizerTest, EveryShoeBoxIsRedWhateverItsFields) {
  auto card = std::make_shared<Material>("Card", kAuthored);
  std::vector<ShoeBoxColorRandom*> boxes;
  MeshRenderer* plain = nullptr;
  Build([&](Scene& s) {
    for (int i = 0; i < 3; ++i) {
      SceneObject& o = s.CreateObject("Box" + std::to_string(i));
      o.AddComponent<MeshRenderer>().AddMaterial(card);
      auto& box = o.AddComponent<ShoeBoxColorRandom>();
      box.TopColorBase = {0.0f, 0.0f, 1.0f, 1.0f};
      box.DownColor1 = {0.0f, 1.0f, 0.0f, 1.0f};
      boxes.push_back(&box);
    }
    // Shares the card material but has no randomizer: it would turn red too if a box wrote to the
    // shared asset.
    plain = &s.CreateObject("PlainBox").AddComponent<MeshRenderer>();
    plain->AddMaterial(card);
  });
  RunFrames(1);
  for (ShoeBoxColorRandom* box : boxes) EXPECT_EQ(box->rend->SharedMaterialAt(0)->GetColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(plain->SharedMaterialAt(0)->GetColor(), kAuthored);
  EXPECT_EQ(card->GetColor(), kAuthored);
}

}  // namespace
}  // namespace heist::test
