// The scene graph: transforms through parents, reparenting, look-at, lookups, templates.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Layers.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using SceneObjects = EngineFixture;

// Compares component by component within an absolute 1e-4, since the hand-worked values below
// differ from the computed ones by float rounding. glm::all leaves a single bool, so both vectors
// are streamed into the failure message.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                        << b.y << "," << b.z;
}

TEST_F(SceneObjects, WorldTransformsComposeThroughParentsAndReparentingKeepsThemOnRequest) {
  Scene& s = Build([](Scene&) {});
  SceneObject& base = s.CreateObject("Base");
  base.SetLocalPosition({10, 0, 0});
  base.SetLocalRotation(YawDegrees(90));  // +z turns to +x
  base.SetLocalScale({2, 2, 2});
  SceneObject& arm = s.CreateObject("Arm", &base);
  arm.SetLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (10, 0, 0):
  // scale, then rotation, then translation.
  ExpectNear(arm.Position(), {12, 0, 0});
  ExpectNear(arm.Forward(), {1, 0, 0});
  ExpectNear(arm.LossyScale(), {2, 2, 2});

  arm.SetPosition({10, 4, 0});
  ExpectNear(arm.LocalPosition(), {0, 2, 0});

  SceneObject& other = s.CreateObject("Other");
  other.SetLocalPosition({0, 0, -5});
  arm.SetParent(&other, true);  // the world transform stays
  ExpectNear(arm.Position(), {10, 4, 0});
  ExpectNear(arm.Forward(), {1, 0, 0});
  ExpectNear(arm.LossyScale(), {2, 2, 2});
  // Other is neither turned nor scaled, so only its offset comes out: 0 - (-5) gives z = 5. The
  // yaw and the scale of 2 move into the arm's own local values.
  ExpectNear(arm.LocalPosition(), {10, 4, 5});
  arm.SetParent(&base, false);  // the local transform stays
  ExpectNear(arm.LocalPosition(), {10, 4, 5});
  // Under the base again, (10, 4, 5) doubles to (20, 8, 10), the yaw sends +z to +x and +x to -z
  // for (10, 8, -20), and the base position adds 10 to x.
  ExpectNear(arm.Position(), {20, 8, -20});
  arm.SetParent(nullptr, false);
  ExpectNear(arm.Position(), {10, 4, 5});

  // The parent chain must stay free of loops, or a walk up through Parent() would not end. So an
  // object is refused both as its own parent and as a child of its descendant.
  EXPECT_THROW(base.SetParent(&base), OutOfRange);
  arm.SetParent(&base);
  EXPECT_THROW(base.SetParent(&arm), OutOfRange);
  EXPECT_TRUE(arm.IsDescendantOf(base));
  EXPECT_FALSE(base.IsDescendantOf(base));
}

TEST_F(SceneObjects, PlacingInWorldSpaceFollowsTheParentsLatestTransform) {
  Scene& s = Build([](Scene&) {});
  SceneObject& parent = s.CreateObject("Parent");
  SceneObject& a = s.CreateObject("A", &parent);
  SceneObject& b = s.CreateObject("B", &parent);
  a.SetPosition({1, 2, 3});
  ExpectNear(a.LocalPosition(), {1, 2, 3});
  // The parent moves, turns and grows between two siblings placing themselves.
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(YawDegrees(90));
  parent.SetLocalScale({2, 2, 2});
  // The sibling a was placed under the parent's old transform; anything worked out from the parent
  // for that call must not be reused here.
  b.SetPosition({1, 2, 3});
  b.SetRotation(YawDegrees(30));
  ExpectNear(b.Position(), {1, 2, 3});
  ExpectNear(b.Forward(), YawDegrees(30) * kForward);
  // (1, 2, 3) minus the parent position is (-9, 2, 3), undoing the yaw gives (-3, 2, -9), and
  // halving gives (-1.5, 1, -4.5).
  ExpectNear(b.LocalPosition(), {-1.5f, 1, -4.5f});
  a.SetPosition({1, 2, 3});
  ExpectNear(a.LocalPosition(), {-1.5f, 1, -4.5f});
  // Flattened to nothing, no local point maps there; grown back, placing works again.
  parent.SetLocalScale({0, 0, 0});
  // A scale of zero has no inverse, so the call leaves the local position as it was instead of
  // filling it with infinities or NaN.
  a.SetPosition({7, 7, 7});
  ExpectNear(a.LocalPosition(), {-1.5f, 1, -4.5f});
  parent.SetLocalScale({1, 1, 1});
  a.SetPosition({7, 7, 7});
  ExpectNear(a.Position(), {7, 7, 7});
}

TEST_F(SceneObjects, LookAtTurnsForwardToTheTargetAndKeepsUp) {
  struct Case {
    Vec3 from, target, up, forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {5, 0, 0}, kUp, {1, 0, 0}},
      {{1, 1, 1}, {1, 1, -3}, kUp, {0, 0, -1}},
      {{0, 0, 0}, {3, 4, 0}, kUp, {0.6f, 0.8f, 0}},
      {{0, 0, 0}, {0, 7, 0}, kUp, {0, 1, 0}},  // straight up: still faces it
  };
  Scene& s = Build([](Scene&) {});
  for (const Case& c : cases) {
    SceneObject& o = s.CreateObject("Looker");
    o.SetPosition(c.from);
    o.LookAt(c.target, c.up);
    ExpectNear(o.Forward(), c.forward);
    // When forward is parallel to up, the cross product below is zero and cannot be normalized, so
    // the vertical case checks forward only.
    if (glm::abs(c.forward.y) < 0.99f) {
      // The wanted up is the part of c.up at right angles to forward. For forward (0.6, 0.8, 0)
      // that is (-0.48, 0.36, 0), normalized to (-0.8, 0.6, 0); a dot product of 1 means the
      // directions agree.
      const Vec3 up = o.Rotation() * kUp;
      EXPECT_NEAR(glm::dot(up, glm::normalize(glm::cross(c.forward, glm::cross(c.up, c.forward)))), 1.0f, 1e-4f);
    }
  }
  SceneObject& still = s.CreateObject("Still");
  still.SetRotation(YawDegrees(30));
  // A target at the object's own position gives no direction to face, so the rotation stays.
  still.LookAt(still.Position());
  ExpectNear(still.Forward(), YawDegrees(30) * kForward);
}

TEST_F(SceneObjects, TransformVersionMovesWithEveryWriteOfItselfOrAnAncestor) {
  Scene& s = Build([](Scene&) {});
  SceneObject& root = s.CreateObject("Root");
  SceneObject& child = s.CreateObject("Child", &root);
  SceneObject& other = s.CreateObject("Other");
  auto v = child.TransformVersion();
  // The order matters: the fourth write moves the child under other, which makes the fifth a write
  // of an ancestor and root a stranger.
  const std::function<void()> writes[] = {
      [&] { root.SetLocalPosition({1, 2, 3}); }, [&] { root.SetLocalRotation(YawDegrees(5)); },
      [&] { child.SetLocalScale({2, 1, 1}); },   [&] { child.SetParent(&other); },
      [&] { other.SetPosition({0, 1, 0}); },
  };
  for (const auto& write : writes) {
    write();
    EXPECT_NE(child.TransformVersion(), v);
    v = child.TransformVersion();
  }
  root.SetLocalPosition({9, 9, 9});  // no longer an ancestor
  EXPECT_EQ(child.TransformVersion(), v);
}

TEST_F(SceneObjects, WorldValuesReadAgainFollowEveryWriteAlongTheChain) {
  Scene& s = Build([](Scene&) {});
  SceneObject& root = s.CreateObject("Root");
  SceneObject& mid = s.CreateObject("Mid", &root);
  SceneObject& leaf = s.CreateObject("Leaf", &mid);
  SceneObject& other = s.CreateObject("Other");
  mid.SetLocalPosition({0, 0, 1});
  leaf.SetLocalPosition({1, 0, 0});
  // The world matrix built from the locals, the long way.
  auto expected = [](const SceneObject& o) {
    Mat4 m{1.0f};
    std::vector<const SceneObject*> chain;
    // The chain is collected from the object up to its root and multiplied in reverse, so the
    // root's matrix ends up leftmost and the object's own scale applies first.
    for (const SceneObject* p = &o; p; p = p->Parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      m = m * glm::translate(Mat4{1.0f}, (*it)->LocalPosition()) * glm::mat4_cast((*it)->LocalRotation()) *
          glm::scale(Mat4{1.0f}, (*it)->LocalScale());
    return m;
  };
  // The writes touch each level of the chain through both local and world setters. Once mid hangs
  // under other, the later write to root must leave the leaf's world values alone.
  const std::function<void()> writes[] = {
      [&] { root.SetLocalPosition({3, 0, 0}); },      [&] { root.SetLocalRotation(YawDegrees(90)); },
      [&] { mid.SetRotation(YawDegrees(45)); },
      [&] { mid.SetLocalScale({2, 2, 2}); },          [&] { leaf.SetPosition({0, 5, 0}); },
      [&] { mid.SetParent(&other, false); },          [&] { other.SetLocalPosition({0, 0, -4}); },
      [&] { root.SetLocalPosition({9, 9, 9}); },      [&] { leaf.SetParent(nullptr, false); },
  };
  for (std::size_t i = 0; i < std::size(writes); ++i) {
    (void)leaf.Position();  // read before the write: what was kept must not be served after it
    writes[i]();
    const Mat4 want = expected(leaf);
    ExpectNear(leaf.Position(), Vec3(want[3]));
    for (int col = 0; col < 4; ++col) ExpectNear(Vec3(leaf.WorldMatrix()[col]), Vec3(want[col]));
    // The rotation is composed from quaternions because the matrix columns also carry the scale of
    // 2. Each parent multiplies on the left.
    Quat rotation = leaf.LocalRotation();
    for (const SceneObject* p = leaf.Parent(); p; p = p->Parent()) rotation = p->LocalRotation() * rotation;
    ExpectNear(leaf.Forward(), rotation * kForward);
  }
}

TEST_F(SceneObjects, LayersAreRangeCheckedAndNamedByTheTable) {
  Scene& s = Build([](Scene&) {});
  SceneObject& o = s.CreateObject("Item");
  o.SetLayer(Layers::Collectable);
  EXPECT_EQ(o.LayerName(), "Collectable");
  EXPECT_EQ(Layers::NameToLayer("CollectablePocket"), 15);
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  EXPECT_EQ(Layers::LayerToName(31), "");
  for (int bad : {-1, 32, 1000}) EXPECT_THROW(o.SetLayer(bad), OutOfRange) << bad;
  EXPECT_EQ(o.Layer(), Layers::Collectable);
}

TEST_F(SceneObjects, LookupsSkipDestroyedObjectsAndInactiveOnesUnlessAsked) {
  Scene& s = Build([](Scene& s) {
    SceneObject& room = s.CreateObject("Room");
    room.SetTag("Enemy");
    SceneObject& shelf = s.CreateObject("Shelf", &room);
    shelf.SetTag("Enemy");
    s.CreateObject("Shelf", &room);
    s.CreateObject("Gone", &room).SetTag("Enemy");
  });
  SceneObject& room = *s.FindByName("Room");
  Record(*s.FindByName("Gone"));
  s.FindByName("Gone")->Destroy();
  // No frame has run since Destroy, yet Gone is already skipped. Room and the first Shelf remain;
  // the second Shelf carries no tag.
  EXPECT_EQ(s.FindAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(room.FindChild("Shelf"), room.Children()[0]);
  EXPECT_EQ(room.FindChild("Gone"), nullptr);
  EXPECT_EQ(room.Children().size(), 2u);
  EXPECT_EQ(s.FindObjectOfType<RecordingComponent>(true), nullptr);
  Record(*room.Children()[1]);
  room.SetActive(false);
  EXPECT_EQ(s.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(s.FindByName("Shelf"), nullptr);
  EXPECT_EQ(s.FindByName("Shelf", true), room.Children()[0]);
  EXPECT_EQ(room.GetComponentInChildren<RecordingComponent>(), nullptr);
  EXPECT_NE(room.GetComponentInChildren<RecordingComponent>(true), nullptr);
  EXPECT_EQ(s.FindObjectsOfType<RecordingComponent>(true).size(), 1u);
  EXPECT_EQ(s.Roots().size(), 1u);
}

TEST_F(SceneObjects, ObjectsFromAnOrderAreTheLiveOnesCreatedSince) {
  Scene& s = Build([](Scene& s) {
    s.CreateObject("Old");
    s.CreateObject("Hidden").SetActive(false);
  });
  EXPECT_EQ(s.ObjectsFrom(0), s.Objects());
  std::uint64_t next = 0;
  // One past the highest creation order so far, so whatever is created next has an order of at
  // least this value.
  for (SceneObject* o : s.Objects()) next = std::max(next, o->CreationOrder() + 1);
  SceneObject& hidden = *s.FindByName("Hidden", true);
  SceneObject& first = s.CreateObject("First", &hidden);  // inactive ones count too
  SceneObject& gone = s.CreateObject("Gone");
  SceneObject& last = s.CreateObject("Last");
  gone.Destroy();
  s.FindByName("Old")->Destroy();
  EXPECT_EQ(s.ObjectsFrom(next), (std::vector<SceneObject*>{&first, &last}));
  EXPECT_TRUE(s.ObjectsFrom(last.CreationOrder() + 1).empty());
}

TEST_F(SceneObjects, ATemplateCopyIsBuiltWholeBeforeItsMomentsRun) {
  Template coin("Coin", [this](SceneObject& root) {
    Record(root);
    Record(root.GetScene().CreateObject("Shine", &root));
    root.SetLocalPosition({0, 5, 0});
    log.push_back("built");
  });
  Scene& s = Build([](Scene& s) { s.CreateObject("Wallet"); });
  SceneObject* wallet = s.FindByName("Wallet");
  SceneObject& copy = s.Instantiate(coin, wallet, {1, 2, 3}, YawDegrees(90));
  // "built" comes first, so no moment ran inside the builder even though it added the components
  // there. Then the root gets Created and Enabled before its child does.
  EXPECT_EQ(Take(), (Moments{"built", "Coin.Created", "Coin.Enabled", "Shine.Created", "Shine.Enabled"}));
  EXPECT_EQ(copy.Name(), "Coin");
  EXPECT_EQ(copy.Parent(), wallet);
  ExpectNear(copy.Position(), {1, 2, 3});
  EXPECT_THROW(s.Instantiate(Template{}), MissingReference);
  // A builder that throws leaves no half-made copy behind and runs no moment.
  Template broken("Broken", [this](SceneObject& root) {
    Record(root);
    throw ListTooShort("parts", 2, 1);
  });
  Take();
  EXPECT_THROW(s.Instantiate(broken), ListTooShort);
  EXPECT_EQ(s.FindByName("Broken", true), nullptr);
  EXPECT_EQ(Take(), Moments{});
  wallet->SetActive(false);
  // Empties the log, so that moments caused by switching the wallet and the copy beneath it off do
  // not mix with those of the next copy.
  Take();
  s.Instantiate(coin, wallet);  // under an inactive parent: built, no moments yet
  EXPECT_EQ(Take(), (Moments{"built"}));
}

}  // namespace
}  // namespace heist::test
