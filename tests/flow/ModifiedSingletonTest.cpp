/*
 * Checks how Instance() chooses its object: one already in the scene is returned as it is, and
 * when none is found a holder object is made that outlives scene loads. Each test boots scene 0,
 * which has a placed Probe, or scene 1, which has none, then asks for the instance and inspects
 * the object it sits on.
 */
#include "flow/ModifiedSingleton.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"

namespace heist {
namespace singleton_test {

class Probe : public ModifiedSingleton<Probe> {
 public:
  int created = 0;
  std::string holderNameAtCreation;

 protected:
  void OnCreated() override {
    ++created;
    // Copied during creation, so a test can tell that the holder already had its final name when
    // this ran.
    holderNameAtCreation = Object().Name();
  }
};

constexpr const char* kHolderName = "singleton_test::Probe (Singleton)";

// Scene 0 places a Probe on an object of its own; scene 1 has none.
class ModifiedSingletonTest : public ::testing::Test {
 protected:
  ModifiedSingletonTest() {
    engine.RegisterScene(0, [](Scene& s) { s.CreateObject("Placed").AddComponent<Probe>(); });
    engine.RegisterScene(1, [](Scene& s) { s.CreateObject("Floor"); });
  }
  void Load(int index) {
    engine.LoadScene(index);
    engine.RunFrame();
  }
  std::vector<Probe*> Probes() { return engine.CurrentScene().FindObjectsOfType<Probe>(true); }

  Engine engine{1};
};

TEST_F(ModifiedSingletonTest, APlacedInstanceIsFoundAndNothingIsCreated) {
  engine.BootScene(0);
  const std::size_t objects = engine.CurrentScene().Objects().size();
  // Taken before the first Instance() call, so the comparison is with the placed Probe and not
  // with one made on demand.
  Probe* placed = Probes().at(0);

  EXPECT_EQ(Probe::Instance().Get(), placed);
  EXPECT_EQ(Probe::Instance().Get(), placed);
  EXPECT_EQ(engine.CurrentScene().Objects().size(), objects);
  EXPECT_FALSE(placed->Object().SurvivesLoads()) << "a found instance lives and dies with its scene";
}

TEST_F(ModifiedSingletonTest, WithNoneAnywhereExactlyOneSurvivingHolderIsMade) {
  engine.BootScene(1);
  Ref<Probe> first = Probe::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(Probe::Instance(), first);
  ASSERT_EQ(Probes().size(), 1u);
  EXPECT_EQ(first->created, 1) << "its creation ran once, inside the first Instance";
  EXPECT_EQ(first->Object().Name(), kHolderName);
  EXPECT_EQ(first->holderNameAtCreation, kHolderName);
  EXPECT_TRUE(first->Object().SurvivesLoads());
  EXPECT_EQ(engine.CurrentScene().FindByName(kHolderName), &first->Object());
}

TEST_F(ModifiedSingletonTest, AfterItsSceneGoesTheNextInstanceSearchesAgain) {
  engine.BootScene(0);
  Ref<Probe> placed = Probe::Instance();
  ASSERT_EQ(placed->Object().Name(), "Placed");

  Load(1);
  EXPECT_FALSE(placed) << "the placed one died with its scene";
  Ref<Probe> holder = Probe::Instance();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->Object().Name(), kHolderName);

  // Two Probes now exist, the placed one and the holder.
  Load(0);  // brings a placed Probe again; the living holder stays the one
  EXPECT_TRUE(holder) << "the holder survives a further load";
  EXPECT_EQ(Probe::Instance(), holder);
  EXPECT_EQ(holder->created, 1) << "surviving runs no moment again";
  Load(1);
  EXPECT_EQ(Probe::Instance(), holder);
  // The second placed Probe went with scene 0, which leaves the holder alone.
  EXPECT_EQ(Probes().size(), 1u);
}

TEST_F(ModifiedSingletonTest, ADestroyedInstanceIsNotHandedOutBeforeItIsFreed) {
  engine.BootScene(0);
  Ref<Probe> placed = Probe::Instance();
  placed->Object().Destroy();
  // No frame runs between Destroy() and this call, yet the destroyed Probe must be passed over and
  // a holder made.
  Ref<Probe> next = Probe::Instance();
  ASSERT_TRUE(next);
  EXPECT_NE(next.Get(), placed.Get());
  EXPECT_EQ(next->Object().Name(), kHolderName);
}

}  // namespace singleton_test
}  // namespace heist
