/*
 * Fills a scene with a fixed layout of drawable objects, the same for the same options, so that
 * pictures and timings can be compared between runs. BuildRenderScene makes one material per kind
 * of thing and passes each to Painted, which creates the object and its mesh renderer. The canvas
 * parts are built directly, since they use images and labels instead of meshes. Nothing here has a
 * collider or a body.
 */
#pragma once
// A small level for renderer tests and benchmarks: a floor, walls sharing one material, a player
// and a bot, goods, a glass pane, and a canvas with a title label and a bar. Colours are chosen
// so tests can look for them in a picture.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/Layers.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist::testing {

// Shared with tests, which can search a picture for the very value the scene was painted with.
inline constexpr Color kPlayerColor{0.1f, 0.35f, 1.0f, 1.0f};
inline constexpr Color kTitleColor{1.0f, 0.2f, 0.6f, 1.0f};

struct RenderSceneOptions {
  // Counts cells outward from the middle, whose own cell stays empty: 6 gives 13 x 13 - 1 = 168
  // items, and 0 gives none. Above 10 the last row passes the wall at z = 20.
  int goodsPerSide = 6;  // the goods grid is (2n+1)^2 boxes, spheres and cylinders
  // When false, only the label is left out; the canvas and its bar remain.
  bool title = true;
};

// `at` is relative to `parent`. The size goes to the renderer, not into the object's scale, so it
// does not stretch children.
inline SceneObject& Painted(Scene& s, const char* name, SceneObject* parent, Vec3 at, MeshKind kind, Vec3 size,
                            const MaterialRef& m) {
  SceneObject& o = s.CreateObject(name, parent);
  o.SetLocalPosition(at);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.mesh = kind;
  r.size = size;
  r.AddMaterial(m);
  return o;
}

inline void BuildRenderScene(Scene& s, const RenderSceneOptions& opt = {}) {
  auto floor = std::make_shared<Material>("Floor", Color{0.85f, 0.82f, 0.75f, 1.0f});
  auto wall = std::make_shared<Material>("Wall", Color{0.95f, 0.6f, 0.35f, 1.0f});
  auto body = std::make_shared<Material>("Body", kPlayerColor);
  auto bot = std::make_shared<Material>("Bot", Color{0.2f, 0.8f, 0.2f, 1.0f});
  auto skin = std::make_shared<Material>("Skin", Color{1.0f, 0.8f, 0.65f, 1.0f});
  // The one material with an alpha below 1.
  auto glass = std::make_shared<Material>("Glass", Color{0.6f, 0.85f, 1.0f, 0.35f}, true);
  auto goods = std::make_shared<Material>("Goods", Color{0.9f, 0.2f, 0.2f, 1.0f});

  SceneObject& level = s.CreateObject("Level");
  // Centred half its thickness down, so the top is at y = 0.
  Painted(s, "Floor", &level, {0, -0.05f, 0}, MeshKind::Box, {40, 0.1f, 40}, floor);
  for (int i = 0; i < 4; ++i) {
    // Walls 0 and 1 stand at x = -20 and 20 and run along z; walls 2 and 3 stand at z = -20 and 20
    // and run along x.
    const float x = i < 2 ? (i == 0 ? -20.0f : 20.0f) : 0.0f, z = i >= 2 ? (i == 2 ? -20.0f : 20.0f) : 0.0f;
    Painted(s, "Wall", &level, {x, 1.5f, z}, MeshKind::Box, i < 2 ? Vec3{0.4f, 3, 40} : Vec3{40, 3, 0.4f}, wall);
  }
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Cone, MeshKind::Pyramid};
  int k = 0;
  for (int gx = -opt.goodsPerSide; gx <= opt.goodsPerSide; ++gx)
    for (int gz = -opt.goodsPerSide; gz <= opt.goodsPerSide; ++gz) {
      // Skipped before `k` advances, so the cycle of five shapes carries on without a gap.
      if (gx == 0 && gz == 0) continue;
      SceneObject& item = Painted(s, "Item", &level, {gx * 1.5f, 0.25f, gz * 1.5f + 4.0f}, kinds[k++ % 5],
                                  Vec3{0.45f}, goods);
      item.SetLayer(Layers::Collectable);
    }
  // Spans x from 1 to 5 just behind the bot at z = 1.5, so a camera at larger z sees the bot
  // through it.
  Painted(s, "Glass", &level, {3, 1.2f, 2}, MeshKind::Box, {4, 2.4f, 0.1f}, glass);

  SceneObject& player = s.CreateObject("Player");
  player.SetTag("Player");
  player.SetPosition({0, 0, 0});
  // The player's origin is at its feet: the capsule reaches from y = 0 to 1.6, and the head starts
  // at 1.55 so no gap shows.
  Painted(s, "Body", &player, {0, 0.8f, 0}, MeshKind::Capsule, {0.9f, 1.6f, 0.9f}, body);
  Painted(s, "Head", &player, {0, 1.85f, 0}, MeshKind::Sphere, Vec3{0.6f}, skin);
  SceneObject& enemy = s.CreateObject("Green");
  enemy.SetTag("Enemy");
  enemy.SetPosition({2.5f, 0, 1.5f});
  Painted(s, "Body", &enemy, {0, 0.8f, 0}, MeshKind::Capsule, {0.9f, 1.6f, 0.9f}, bot);

  SceneObject& canvasObject = s.CreateObject("Canvas");
  // Far above the level, so its parts do not meet the level's geometry.
  canvasObject.SetPosition({0, 100, 0});
  canvasObject.AddComponent<Canvas>();
  SceneObject& bar = s.CreateObject("Bar", &canvasObject);
  RectPlacement& barPlace = bar.AddComponent<RectPlacement>();
  // Equal anchors pin the bar to one point, the middle of the canvas's top edge, so `sizeDelta` is
  // its whole size and the offset below lowers it by 0.5.
  barPlace.anchorMin = barPlace.anchorMax = {0.5f, 1.0f};
  barPlace.sizeDelta = {3.0f, 0.3f};
  barPlace.AnchoredPosition({0.0f, -0.5f});
  Image& fill = bar.AddComponent<Image>();
  fill.SetColor({1.0f, 0.85f, 0.1f, 1.0f});
  fill.type = ImageType::Filled;
  fill.FillAmount(0.5f);
  if (opt.title) {
    SceneObject& title = s.CreateObject("Title", &canvasObject);
    RectPlacement& place = title.AddComponent<RectPlacement>();
    place.sizeDelta = {4.0f, 0.8f};
    place.AnchoredPosition({0.0f, 1.5f});
    Label& label = title.AddComponent<Label>("LEVEL 1");
    label.FontSize(0.7f);
    label.SetColor(kTitleColor);
  }
}

}  // namespace heist::testing
