// Weak handles: they read their target until it is freed, then empty, and throw when followed.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using Handles = EngineFixture;

TEST_F(Handles, ARefReadsEmptyOnceItsTargetIsFreedAndFollowingItThenThrows) {
  Scene& s = Build([](Scene&) {});
  SceneObject& coin = s.CreateObject("Coin");
  RecordingComponent& r = Record(coin);
  Ref<SceneObject> object(coin);
  Ref<RecordingComponent> component(&r);
  Ref<Component> base = component;  // converts to a base
  Ref<SceneObject> never;
  EXPECT_FALSE(never);
  EXPECT_THROW(never->Name(), MissingReference);
  EXPECT_TRUE(base == Ref<Component>(&r));

  coin.Destroy();
  EXPECT_TRUE(object);  // marked, not yet freed
  EXPECT_EQ(object->Name(), "Coin");
  RunFrames(1);
  for (bool empty : {!object, !component, !base}) EXPECT_TRUE(empty);
  EXPECT_EQ(object.Get(), nullptr);
  try {
    component->frames++;
    FAIL() << "followed an empty handle";
  } catch (const MissingReference& e) {
    EXPECT_EQ(std::string(e.what()), "missing reference: test::RecordingComponent");
  }
}

TEST(DemangledTypeName, ReadsAsWrittenWithoutOurNamespace) {
  EXPECT_EQ(DemangledTypeName(typeid(SceneObject).name()), "SceneObject");
  EXPECT_EQ(DemangledTypeName(typeid(Ref<SceneObject>).name()), "Ref<SceneObject>");
  EXPECT_EQ(DemangledTypeName(typeid(int).name()), "int");
}

}  // namespace
}  // namespace heist::test
