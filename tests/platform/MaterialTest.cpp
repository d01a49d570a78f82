// Materials: shared by renderers as authored, or copied per renderer on first write.
#include "platform/presentation/MeshRenderer.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Follows who sees a colour change when renderers share materials. Three renderers hold the same
// two materials, walls in slot 0 and trim in slot 1. MaterialAt gives a slot its own copy on the
// first call and returns that copy afterwards; SharedMaterialAt reads what the slot holds without
// copying. The tests change a material by one route and read it back through the renderers that
// should, or should not, see it.
class Materials : public EngineFixture {
 protected:
  Materials() {
    Build([&](Scene& s) {
      for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = s.CreateObject("Wall" + std::to_string(i)).AddComponent<MeshRenderer>();
        r.AddMaterial(walls);
        r.AddMaterial(trim);
        renderers.push_back(&r);
      }
    });
  }
  // Members are initialised before the constructor body runs, so both materials exist when the
  // renderers take them, though they are declared below it.
  MaterialRef walls = std::make_shared<Material>("Walls", Color{0.9f, 0.9f, 0.9f, 1.0f});
  MaterialRef trim = std::make_shared<Material>("Trim", Color{0.1f, 0.1f, 0.1f, 1.0f});
  // Not owned: the renderers belong to the scene's objects, and the pointers last no longer than
  // those do.
  std::vector<MeshRenderer*> renderers;
};

TEST_F(Materials, ASharedMaterialRecoloursEveryRendererThatSharesIt) {
  walls->SetColor({0.2f, 0.4f, 1.0f, 1.0f});
  for (MeshRenderer* r : renderers) {
    EXPECT_EQ(r->SharedMaterialAt(0)->GetColor(), (Color{0.2f, 0.4f, 1.0f, 1.0f}));
    EXPECT_FALSE(r->OwnsMaterial(0));
  }
}

TEST_F(Materials, ACopiedSlotRecoloursItsRendererAlone) {
  Material& own = renderers[1]->MaterialAt(0);
  own.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(&renderers[1]->MaterialAt(0), &own);  // the same copy on later calls
  EXPECT_TRUE(renderers[1]->OwnsMaterial(0));
  EXPECT_FALSE(renderers[1]->OwnsMaterial(1));
  EXPECT_EQ(own.Name(), "Walls");
  EXPECT_EQ(walls->GetColor(), (Color{0.9f, 0.9f, 0.9f, 1.0f}));
  EXPECT_EQ(renderers[0]->SharedMaterialAt(0)->GetColor(), (Color{0.9f, 0.9f, 0.9f, 1.0f}));
  // The shared one changing later no longer reaches the copy.
  walls->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
  // Slot 0 now holds the copy, so even SharedMaterialAt gives red here.
  EXPECT_EQ(renderers[1]->SharedMaterialAt(0)->GetColor(), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(renderers[2]->SharedMaterialAt(0)->GetColor(), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
  // Putting a shared material back ends the copy.
  renderers[1]->SetSharedMaterialAt(0, walls);
  EXPECT_FALSE(renderers[1]->OwnsMaterial(0));
  EXPECT_EQ(renderers[1]->SharedMaterialAt(0)->GetColor(), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(Materials, MissingSlotsAndMaterialsAreRefused) {
  EXPECT_THROW(renderers[0]->MaterialAt(2), ListTooShort);
  EXPECT_THROW(renderers[0]->SharedMaterialAt(-1), ListTooShort);
  EXPECT_THROW(renderers[0]->SetSharedMaterialAt(5, walls), ListTooShort);
  EXPECT_THROW(renderers[0]->AddMaterial(nullptr), MissingReference);
  EXPECT_THROW(renderers[0]->SetSharedMaterialAt(0, nullptr), MissingReference);
  // The refused add left no empty slot behind.
  EXPECT_EQ(renderers[0]->MaterialCount(), 2);
}

TEST_F(Materials, TransparencyTravelsWithTheCopy) {
  // Both changes come before the first MaterialAt call, the one that makes the copy, so the copy
  // starts out transparent with alpha 0.3.
  walls->Transparent(true);
  walls->SetColor(walls->GetColor().WithAlpha(0.3f));
  EXPECT_TRUE(renderers[0]->MaterialAt(0).Transparent());
  EXPECT_EQ(renderers[0]->MaterialAt(0).GetColor().a, 0.3f);
}

}  // namespace
}  // namespace heist::test
