// Breakable containers: which contacts break them, how their items fly out, colours and rooms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Layers.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/physics/PhysicsBody.h"
#include "support/EngineFixture.h"
#include "support/RecordingRandom.h"
#include "world/CollectablesKeeper.h"
#include "world/GlassWall.h"
#include "world/LevelPart.h"
#include "world/Pyramid.h"
#include "world/ShirtKeeper.h"

namespace heist::test {
namespace {

using Draw = RecordingRandom::Draw;

// Selects which component BuildRoom adds, which callback Hit calls and what Broken looks at. A new
// kind needs a branch in each of them and a name below.
enum class Kind { Keeper, Pyramid, Shirts, Glass };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Keeper: return "CollectablesKeeper";
    case Kind::Pyramid: return "Pyramid";
    case Kind::Shirts: return "ShirtKeeper";
    case Kind::Glass: return "GlassWall";
  }
  // Reached just for a value outside the enumerators, so that each path returns a string.
  return "?";
}

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Each case runs Restart, then BuildRoom, then Hit, then Broken. The raw pointers belong to the
// engine's scene and dangle once Restart destroys it. Restart empties the item list, and BuildRoom
// sets the other pointers its kind needs, so nothing kept from an earlier case may be used in
// between.
class ContainersTest : public EngineFixture {
 protected:
  // A fresh engine whose int draws answer `script`.
  void Restart(std::vector<Draw> script = {}) {
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(kSeed);
    auto r = std::make_unique<RecordingRandom>();
    r->script = std::move(script);
    // Kept as a plain pointer because ownership moves to the engine on the next line; the tests
    // read the recorded draws through it.
    random = r.get();
    engine->SetRandom(RandomKind::Gameplay, std::move(r));
    // These point into the engine just destroyed. Emptying the list also restarts the item names
    // at Item0.
    items.clear();
  }

  // A held item: kinematic, weightless (so its velocity shows the impulse alone), 1 kg.
  PhysicsBody& AddItem(Scene& s, SceneObject& parent, Vec3 position, Quat rotation = kIdentity) {
    SceneObject& o = s.CreateObject("Item" + std::to_string(items.size()), &parent);
    o.SetPosition(position);
    o.SetRotation(rotation);
    o.SetLayer(Layers::Collectable);
    o.AddComponent<BoxCollider>().size = Vec3(0.3f);
    auto& body = o.AddComponent<PhysicsBody>();
    body.IsKinematic(true);
    body.UseGravity(false);
    body.Mass(1.0f);
    items.push_back(&body);
    return body;
  }

  // A room holding one container of `kind` with two items spaced apart (a shirt rack stands in a
  // group, as its room is its grandparent).
  void BuildRoom(Kind kind, std::string tag = "Untagged") {
    Build([&](Scene& s) {
      SceneObject& roomObject = s.CreateObject("Room");
      room = &roomObject.AddComponent<LevelPart>();
      SceneObject* parent = &roomObject;
      if (kind == Kind::Shirts) parent = &s.CreateObject("Racks", &roomObject);
      box = &s.CreateObject(KindName(kind), parent);
      box->SetTag(tag);
      box->SetLayer(kind == Kind::Glass ? Layers::Glass : Layers::CollectablesKeeper);
      // The pyramid and the glass get no body of their own, and their colliders are added in their
      // branches below. A crate or rack starts kinematic, so tipping over shows as the flag
      // turning false.
      if (kind != Kind::Pyramid && kind != Kind::Glass) {
        box->AddComponent<BoxCollider>();
        box->AddComponent<PhysicsBody>().IsKinematic(true);
        box->GetComponent<PhysicsBody>()->UseGravity(false);
      }
      switch (kind) {
        case Kind::Keeper: {
          auto& k = box->AddComponent<CollectablesKeeper>();
          // The items stand ten units apart, clear of each other and of the crate at the origin,
          // so no contact disturbs their velocities. They are children of the room and not of the
          // crate, unlike the pyramid's and the rack's.
          for (Vec3 p : {Vec3(5, 0, 0), Vec3(-5, 0, 0)}) {
            // The quarter turn separates the item's own left from the world's left; unturned, the
            // two would give the same velocity.
            PhysicsBody& b = AddItem(s, roomObject, p, YawDegrees(90.0f));
            // The two lists run in parallel: entry i of each must refer to the same item.
            k.collectablesRb.push_back(&b);
            k.collectablesObj.push_back(&b.Object());
          }
          break;
        }
        case Kind::Pyramid: {
          auto& t = box->AddComponent<BoxCollider>();
          // A trigger, because the pyramid reacts to OnTriggerEnter where the other kinds react to
          // OnCollisionBegin.
          t.isTrigger = true;
          auto& p = box->AddComponent<Pyramid>();
          for (Vec3 at : {Vec3(5, 0, 0), Vec3(-5, 0, 0)}) {
            PhysicsBody& b = AddItem(s, *box, at);
            p.collectablesRb.push_back(&b);
            p.collectablesObj.push_back(&b.Object());
          }
          break;
        }
        case Kind::Shirts: {
          auto& k = box->AddComponent<ShirtKeeper>();
          for (Vec3 at : {Vec3(5, 0, 0), Vec3(-5, 0, 0)}) {
            PhysicsBody& b = AddItem(s, *box, at);
            k.collectablesRb.push_back(&b);
            k.collectablesObj.push_back(&b.Object());
          }
          break;
        }
        case Kind::Glass: {
          box->AddComponent<BoxCollider>();
          auto& g = box->AddComponent<GlassWall>();
          effect = &s.CreateObject("Shards", &roomObject);
          effect->SetActive(false);
          remains = &s.CreateObject("Remains", &roomObject);
          remains->SetActive(false);
          g._effect = effect;
          g._leftWall = remains;
          break;
        }
      }
      // Has no collider or body, so the physics world reports no contact for it; its contacts come
      // from Hit alone.
      hitter = &s.CreateObject("Hitter");
    });
    RunFrames(1);  // scene start
  }

  // Delivers one contact from an object on `layer` as the physics world would.
  void Hit(Kind kind, int layer) {
    hitter->SetLayer(layer);
    // The vectors are all zero, so between two hits on the same kind nothing but the hitter's
    // layer differs.
    const Contact c{*hitter, Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};
    switch (kind) {
      case Kind::Keeper: box->GetComponent<CollectablesKeeper>()->OnCollisionBegin(c); break;
      case Kind::Pyramid: box->GetComponent<Pyramid>()->OnTriggerEnter(c); break;
      case Kind::Shirts: box->GetComponent<ShirtKeeper>()->OnCollisionBegin(c); break;
      case Kind::Glass: box->GetComponent<GlassWall>()->OnCollisionBegin(c); break;
    }
  }

  // Glass is broken when the wall is off and both the shards and the remains are on. The other
  // kinds are broken when no item is kinematic any more, so a half-finished release counts as
  // unbroken. With no items the loop would answer true, so the room must be built first.
  bool Broken(Kind kind) const {
    if (kind == Kind::Glass) return !box->ActiveSelf() && effect->ActiveSelf() && remains->ActiveSelf();
    bool released = true;
    for (PhysicsBody* b : items) released = released && !b->IsKinematic();
    return released;
  }

  // Failures caught in the containers' own callbacks (the room's bookkeeping is not under test).
  long long ContainerFailures() const {
    long long n = 0;
    // Entries carry a count, so the counts are added up: one entry that occurred three times gives
    // 3, not 1.
    for (const auto& e : engine->Failures().Entries())
      if (e.component != "LevelPart") n += e.count;
    return n;
  }

  RecordingRandom* random = nullptr;
  LevelPart* room = nullptr;
  SceneObject *box = nullptr, *hitter = nullptr, *effect = nullptr, *remains = nullptr;
  std::vector<PhysicsBody*> items;
};

// The table has 33 cases: nine layers for each of the three item containers and six for glass.
// Each runs in a fresh engine, since a broken container cannot serve for the next layer.
TEST_F(ContainersTest, WhichLayersBreakWhich) {
  struct Case {
    Kind kind;
    int layer;
    bool breaks;
  };
  std::vector<Case> cases;
  for (Kind k : {Kind::Keeper, Kind::Pyramid, Kind::Shirts}) {
    cases.push_back({k, Layers::Man, true});
    cases.push_back({k, Layers::ManParts, true});
    cases.push_back({k, Layers::CollectablesKeeper, true});
    for (int other : {Layers::Default, Layers::Collectable, Layers::CollectablePocket, Layers::Collector,
                      Layers::Glass, Layers::Ground})
      cases.push_back({k, other, false});
  }
  // Glass differs from the others on ManParts: a body part breaks a crate, a pyramid or a rack but
  // leaves the glass whole.
  cases.push_back({Kind::Glass, Layers::Man, true});
  cases.push_back({Kind::Glass, Layers::CollectablesKeeper, true});
  for (int other : {Layers::ManParts, Layers::Collectable, Layers::Collector, Layers::Default})
    cases.push_back({Kind::Glass, other, false});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " hit by layer " + std::to_string(c.layer));
    Restart();
    BuildRoom(c.kind);
    // Without this check a container that was already open after start-up would pass each case
    // that expects a break.
    ASSERT_FALSE(Broken(c.kind));
    Hit(c.kind, c.layer);
    EXPECT_EQ(Broken(c.kind), c.breaks);
    EXPECT_EQ(ContainerFailures(), 0);
  }
}

// Checks what the direct calls in Hit skip: that the colliders, bodies and layers set up here make
// the physics world deliver the callback at all.
TEST_F(ContainersTest, RunningIntoThemThroughThePhysicsWorld) {
  // A body sliding into the container, as a character or a swinging arm would.
  struct Case {
    Kind kind;
    int layer;
    bool breaks;
  };
  const Case cases[] = {
      {Kind::Keeper, Layers::Man, true},   {Kind::Keeper, Layers::ManParts, true},
      {Kind::Pyramid, Layers::Man, true},  {Kind::Shirts, Layers::Man, true},
      {Kind::Glass, Layers::Man, true},    {Kind::Glass, Layers::ManParts, false},
      {Kind::Keeper, Layers::Collectable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " run into by layer " + std::to_string(c.layer));
    Restart();
    BuildRoom(c.kind);
    SceneObject& runner = CurrentScene().CreateObject("Runner");
    runner.SetLayer(c.layer);
    // Approaches along z with x at 0, so it meets the container and passes well clear of the items
    // at x = 5 and -5.
    runner.SetPosition({0.0f, 0.0f, -3.0f});
    runner.AddComponent<SphereCollider>().radius = 0.3f;
    auto& body = runner.AddComponent<PhysicsBody>();
    // There is no floor in the scene, so with gravity the runner would drop below the container
    // before reaching it.
    body.UseGravity(false);
    body.Mass(60.0f);
    body.Velocity({0.0f, 0.0f, 4.0f});
    // Three units at 4 units a second take at most 0.75 seconds, and the frames must span more
    // than that for the contact to happen.
    RunFrames(90);
    EXPECT_EQ(Broken(c.kind), c.breaks);
  }
}

TEST_F(ContainersTest, ItemsFlyOutByTagAndKind) {
  // Items are turned 90 degrees about y in crates, so their own left is world +z.
  const Vec3 left = YawDegrees(90.0f) * Vec3(-1.0f, 0.0f, 0.0f);
  struct Case {
    const char* name;
    Kind kind;
    const char* tag;
    std::vector<Draw> draws;  // the break's own draws
    Vec3 first, second;       // velocities of the two items (1 kg)
  };
  // A draw of bound 3 picks the sideways push: 0 is +z, 1 is -z and 2 is +x. A crate answered 0
  // therefore throws its item at (0, 4.3, 2.6), and a pyramid answered 2 throws its item at (3, 3,
  // 0). Rows with an empty draw list have a fixed direction.
  const Case cases[] = {
      {"Mayo: sideways along the item's own left, no lift", Kind::Keeper, "Mayo", {}, left * 5.0f, left * 5.0f},
      {"Snaks: lifted by 2 only", Kind::Keeper, "Snaks", {}, {0, 2, 0}, {0, 2, 0}},
      {"other crates: up 4.3, then forward or back", Kind::Keeper, "Untagged", {{3, 0}, {3, 1}},
       {0, 4.3f, 2.6f}, {0, 4.3f, -2.6f}},
      {"other crates: or right, never left", Kind::Keeper, "Crate", {{3, 2}, {3, 2}}, {2.6f, 4.3f, 0},
       {2.6f, 4.3f, 0}},
      {"pyramid: up 3, then forward, back or right by 3", Kind::Pyramid, "Untagged", {{3, 2}, {3, 1}},
       {3, 3, 0}, {0, 3, -3}},
      {"shirt rack: up 5", Kind::Shirts, "Untagged", {}, {0, 5, 0}, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built in the order of asking. The pyramid draws its colour at scene start, before the hit,
    // so its full script is {6, 0}, {3, 2}, {3, 1}.
    std::vector<Draw> script;
    if (c.kind == Kind::Pyramid) script.push_back({6, 0});  // its colour (a crate without renderers draws none)
    script.insert(script.end(), c.draws.begin(), c.draws.end());
    Restart(script);
    BuildRoom(c.kind, c.tag);
    Hit(c.kind, Layers::Man);
    RunFrames(3);  // the impulses show after a physics step
    ASSERT_EQ(items.size(), 2u);
    ExpectNear(items[0]->Velocity(), c.first);
    ExpectNear(items[1]->Velocity(), c.second);
    // Also proves that the fixed directions draw nothing: for Mayo, Snaks and the shirt rack the
    // script is empty, and so must the record be.
    EXPECT_EQ(random->asked, script);
    // The pyramid has no body, so the lookup inside would have nothing to return for it.
    if (c.kind != Kind::Pyramid) {
      EXPECT_FALSE(box->GetComponent<PhysicsBody>()->IsKinematic());
    }
  }
}

TEST_F(ContainersTest, ASecondHitReleasesNothing) {
  for (Kind kind : {Kind::Keeper, Kind::Pyramid, Kind::Shirts}) {
    SCOPED_TRACE(KindName(kind));
    Restart();
    BuildRoom(kind);
    Hit(kind, Layers::Man);
    RunFrames(3);
    // The first hit left the items moving. Stopping them makes a second impulse show up as a
    // velocity other than zero.
    for (PhysicsBody* b : items) b->Velocity(Vec3(0.0f));
    const std::size_t drawsBefore = random->asked.size();
    // Null for the pyramid, which is why both uses below are guarded.
    PhysicsBody* own = box->GetComponent<PhysicsBody>();
    if (own) own->IsKinematic(true);  // stood up again by hand
    Hit(kind, Layers::Man);
    RunFrames(3);
    for (PhysicsBody* b : items) ExpectNear(b->Velocity(), Vec3(0.0f));
    // A second release that drew directions would lengthen the record even if its impulses were
    // lost.
    EXPECT_EQ(random->asked.size(), drawsBefore);
    // The crate and the rack only tip their own body over again.
    if (own) {
      EXPECT_FALSE(own->IsKinematic());
    }
  }
}

// No hit is delivered: joining is part of start-up. The room must list the items in the order the
// container holds them, which is the order AddItem stored them.
TEST_F(ContainersTest, ItemsJoinTheRoomAtSceneStart) {
  for (Kind kind : {Kind::Keeper, Kind::Pyramid, Kind::Shirts}) {
    SCOPED_TRACE(KindName(kind));
    Restart();
    BuildRoom(kind);
    // Stops the test here on a wrong count, because the next lines index both entries.
    ASSERT_EQ(room->collectables.size(), 2u);
    EXPECT_EQ(room->collectables[0].Get(), &items[0]->Object());
    EXPECT_EQ(room->collectables[1].Get(), &items[1]->Object());
    EXPECT_EQ(ContainerFailures(), 0);
  }
}

// Both crates sit two levels below a root object. The first finds a LevelPart on its grandparent;
// the second has the same depth under Street, where no ancestor has one.
TEST_F(ContainersTest, ACrateInAGroupFindsTheRoomAboveAndOneWithoutARoomStillWorks) {
  Restart();
  CollectablesKeeper *grouped = nullptr, *lost = nullptr;
  PhysicsBody* lostItem = nullptr;
  Build([&](Scene& s) {
    SceneObject& roomObject = s.CreateObject("Room");
    room = &roomObject.AddComponent<LevelPart>();
    SceneObject& group = s.CreateObject("Shelf", &roomObject);
    SceneObject& crate = s.CreateObject("Crate", &group);
    crate.AddComponent<PhysicsBody>().IsKinematic(true);
    grouped = &crate.AddComponent<CollectablesKeeper>();
    PhysicsBody& item = AddItem(s, crate, {3, 0, 0});
    grouped->collectablesRb.push_back(&item);
    grouped->collectablesObj.push_back(&item.Object());

    SceneObject& street = s.CreateObject("Street");
    // The inner call creates the pallet first, so the crate hangs under Street and Pallet just as
    // the other hangs under Room and Shelf.
    SceneObject& far = s.CreateObject("FarCrate", &s.CreateObject("Pallet", &street));
    far.AddComponent<PhysicsBody>().IsKinematic(true);
    lost = &far.AddComponent<CollectablesKeeper>();
    lostItem = &AddItem(s, far, {-3, 0, 0});
    lost->collectablesRb.push_back(lostItem);
    lost->collectablesObj.push_back(&lostItem->Object());
  });
  RunFrames(1);
  EXPECT_EQ(grouped->levelPart.Get(), room);
  // One item, the grouped crate's: the lost crate's item must not end up in a room it does not
  // belong to.
  ASSERT_EQ(room->collectables.size(), 1u);
  // No room: start-up stops at the registration, with the body already fetched.
  EXPECT_FALSE(lost->levelPart);
  EXPECT_TRUE(lost->KeeperRb);
  // The single failure comes from the lost crate's registration. The grouped crate adds none.
  EXPECT_EQ(ContainerFailures(), 1);
  // It still breaks.
  SceneObject& man = CurrentScene().CreateObject("Man");
  man.SetLayer(Layers::Man);
  // Called directly on the component, since box and hitter are set by BuildRoom, which this test
  // does not use.
  lost->OnCollisionBegin(Contact{man, Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)});
  EXPECT_FALSE(lostItem->IsKinematic());
}

TEST_F(ContainersTest, ColourPairsArePerContainerOnItsOwnMaterialCopies) {
  // Entry i goes into colour slot i, with the base as slot 0. The entries all differ, and a down
  // colour is its top colour at a tenth, so a wrong pair or swapped materials cannot match by
  // accident. A crate uses the first four.
  const Color top[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
  const Color down[] = {{0.1f, 0, 0, 1}, {0, 0.1f, 0, 1}, {0, 0, 0.1f, 1},
                        {0.1f, 0.1f, 0, 1}, {0, 0.1f, 0.1f, 1}, {0.1f, 0, 0.1f, 1}};
  const Color authored{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* name;
    Kind kind;
    int renderers;
    int materialsEach;
    std::vector<Draw> draws;  // what the colour step must ask
    int expected;             // the colour pair shown (-1: authored)
  };
  // The bound in a draw is the number of pairs: 4 for a crate, 6 for a pyramid. In the last row
  // the top colour of pair 1 still appears, because the first material is coloured before the
  // missing second one stops the step.
  const Case cases[] = {
      {"crate, pair 2 on both renderers", Kind::Keeper, 2, 2, {{4, 2}}, 2},
      {"crate, base pair", Kind::Keeper, 1, 3, {{4, 0}}, 0},
      {"crate without renderers draws nothing", Kind::Keeper, 0, 2, {}, -1},
      {"pyramid, pair 5", Kind::Pyramid, 2, 2, {{6, 5}}, 5},
      {"pyramid without renderers still draws", Kind::Pyramid, 0, 2, {{6, 3}}, -1},
      {"a renderer with one material stops the colouring, not the start-up", Kind::Keeper, 1, 1, {{4, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.draws);
    auto lid = std::make_shared<Material>("Lid", authored);
    auto card = std::make_shared<Material>("Card", authored);
    std::vector<MeshRenderer*> rends;
    Build([&](Scene& s) {
      SceneObject& roomObject = s.CreateObject("Room");
      room = &roomObject.AddComponent<LevelPart>();
      SceneObject& o = s.CreateObject("Container", &roomObject);
      std::vector<Ref<MeshRenderer>>* list = nullptr;
      // The two components share no list of colours, so pointers to their fields are gathered here
      // and one loop below can fill either.
      Color* tops[6]{};
      Color* downs[6]{};
      int pairs = 0;
      if (c.kind == Kind::Keeper) {
        o.AddComponent<PhysicsBody>().IsKinematic(true);
        auto& k = o.AddComponent<CollectablesKeeper>();
        list = &k.rends;
        Color* t[] = {&k.TopColorBase, &k.TopColor1, &k.TopColor2, &k.TopColor3};
        Color* d[] = {&k.DownColorBase, &k.DownColor1, &k.DownColor2, &k.DownColor3};
        pairs = 4;
        std::copy(t, t + 4, tops);
        std::copy(d, d + 4, downs);
        PhysicsBody& item = AddItem(s, o, {3, 0, 0});
        k.collectablesRb.push_back(&item);
        k.collectablesObj.push_back(&item.Object());
      } else {
        auto& p = o.AddComponent<Pyramid>();
        list = &p.rends;
        Color* t[] = {&p.TopColorBase, &p.TopColor1, &p.TopColor2, &p.TopColor3, &p.TopColor4, &p.TopColor5};
        Color* d[] = {&p.DownColorBase, &p.DownColor1, &p.DownColor2, &p.DownColor3, &p.DownColor4, &p.DownColor5};
        pairs = 6;
        std::copy(t, t + 6, tops);
        std::copy(d, d + 6, downs);
        PhysicsBody& item = AddItem(s, o, {3, 0, 0});
        p.collectablesRb.push_back(&item);
        p.collectablesObj.push_back(&item.Object());
      }
      // Must stop at the pair count: a crate leaves the last two pointers of each table null.
      for (int i = 0; i < pairs; ++i) {
        *tops[i] = top[i];
        *downs[i] = down[i];
      }
      for (int i = 0; i < c.renderers; ++i) {
        auto& r = s.CreateObject("Box" + std::to_string(i), &o).AddComponent<MeshRenderer>();
        // Each renderer starts from the same two assets, so colouring without a copy would show in
        // the checks on lid and card.
        r.AddMaterial(lid);
        if (c.materialsEach > 1) r.AddMaterial(card);
        // Slots past the second repeat the card, so three materials give lid, card, card.
        for (int m = 2; m < c.materialsEach; ++m) r.AddMaterial(card);
        list->push_back(&r);
        rends.push_back(&r);
      }
    });
    RunFrames(1);
    // An exact match, so the crate without renderers must ask nothing while the pyramid without
    // renderers must still ask once.
    EXPECT_EQ(random->asked, c.draws);
    // Rows expecting -1 have no renderers, so the loop does not run for them. A new such row with
    // two materials would need its own expected down colour, as the index is used directly below.
    for (MeshRenderer* r : rends) {
      const Color expectedTop = c.expected < 0 ? authored : top[c.expected];
      EXPECT_EQ(r->SharedMaterialAt(0)->GetColor(), expectedTop);
      if (r->MaterialCount() > 1) {
        EXPECT_EQ(r->SharedMaterialAt(1)->GetColor(), down[c.expected]);
      }
    }
    // Assets stay as authored: each renderer coloured its own copies.
    EXPECT_EQ(lid->GetColor(), authored);
    EXPECT_EQ(card->GetColor(), authored);
    // The items joined the room whatever happened to the colours.
    EXPECT_EQ(room->collectables.size(), 1u);
  }
}

}  // namespace
}  // namespace heist::test
