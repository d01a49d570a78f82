/*
 * Converts between window pixels, canvas units and local positions, and derives from them where
 * interface objects are drawn and hit. Sizes and anchor points are computed on demand from the
 * parent's rect and the pixel size Layout stores, so Layout must run before a query that should
 * reflect a new window. InterfaceDrawList gives the back-to-front order; HitTest walks it in
 * reverse, testing each target's rect and then its ancestors' clip.
 */
#include "platform/presentation/RectPlacement.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/presentation/CanvasGroup.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist {

// ---- Canvas ----

float Canvas::PixelsPerUnit() const {
  // Written as negations so that a NaN reference size also falls back to 1 instead of being
  // divided by.
  if (!(referenceSize.x > 0.0f) || !(referenceSize.y > 0.0f)) return 1.0f;
  // The smaller ratio keeps the whole reference visible: 1280 by 720 over 5.4 by 9.6 gives
  // min(237, 75) = 75, so Size() is about 17.07 by 9.6.
  return std::min(pixels_.x / referenceSize.x, pixels_.y / referenceSize.y);
}

Vec2 Canvas::Size() const { return pixels_ / PixelsPerUnit(); }

Vec2 Canvas::ScreenToCanvas(Vec2 pixel) const { return (pixel - pixels_ * 0.5f) / PixelsPerUnit(); }

Vec2 Canvas::CanvasToScreen(Vec2 point) const { return point * PixelsPerUnit() + pixels_ * 0.5f; }

Vec2 Canvas::ToCanvas(Vec3 world) const {
  const Vec3 d = world - Object().Position();
  return {d.x, d.y};
}

void Canvas::Layout(Vec2 pixels) {
  // Refusing zero, NaN and infinity keeps pixels_ positive, which the divisions by PixelsPerUnit
  // rely on.
  if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
  if (pixels == pixels_) return;
  // Parents first: a child's anchored position is relative to its parent's rect, which the new
  // size moves; keeping every anchored position keeps the layout's intent.
  std::vector<RectPlacement*> placements = Object().GetComponentsInChildren<RectPlacement>(true);
  std::vector<Vec2> anchored;
  anchored.reserve(placements.size());
  // Read them all before pixels_ changes, since AnchoredPosition() measures against the current
  // canvas size.
  for (RectPlacement* r : placements) anchored.push_back(r->AnchoredPosition());
  pixels_ = pixels;
  for (std::size_t i = 0; i < placements.size(); ++i) placements[i]->AnchoredPosition(anchored[i]);
}

// ---- RectPlacement ----

namespace {

struct ParentFrame {
  Vec2 size{0.0f};
  Vec2 pivot{0.5f};
};

ParentFrame FrameOf(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  if (!parent) {
    if (const Canvas* c = object.GetComponent<Canvas>()) return {c->Size(), Vec2{0.5f}};
    return {};
  }
  if (const RectPlacement* r = parent->GetComponent<RectPlacement>()) return {r->Size(), r->pivot};
  if (const Canvas* c = parent->GetComponent<Canvas>()) return {c->Size(), Vec2{0.5f}};
  // With a zero size the anchors have no effect, and the anchored position equals the local x and
  // y.
  return {};
}

// The anchor reference point in the parent's local space.
Vec2 AnchorReference(const RectPlacement& r, const ParentFrame& f) {
  const Vec2 parentMin = -f.pivot * f.size;
  // A parent 10 wide with pivot 0.5 starts at -5: both anchors at 1 give -5 + 10 = 5, its right
  // edge; anchors 0 and 1 with this pivot at 0.5 give 0, its middle.
  return parentMin + (r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot) * f.size;
}

// Scale of the object as the canvas sees it (the canvas object's own scale is not counted).
Vec2 CanvasScale(const SceneObject& object) {
  Vec2 s{1.0f};
  for (const SceneObject* o = &object; o && !o->GetComponent<Canvas>(); o = o->Parent())
    s *= Vec2(o->LocalScale());
  return s;
}

// The rect an interface object takes on its canvas: its placement's, else a unit square.
Rect WidgetRect(const SceneObject& object, const Canvas& canvas) {
  if (const RectPlacement* r = object.GetComponent<RectPlacement>()) return r->CanvasRect();
  const Vec2 c = canvas.ToCanvas(object.Position());
  const Vec2 half = CanvasScale(object) * 0.5f;
  return {c - glm::abs(half), c + glm::abs(half)};
}

}  // namespace

Vec2 RectPlacement::ParentSize() const { return FrameOf(Object()).size; }

// With anchors 0 and 1, a parent 5.4 wide and a sizeDelta of -0.4, the width is 5.0.
Vec2 RectPlacement::Size() const { return sizeDelta + (anchorMax - anchorMin) * ParentSize(); }

Vec2 RectPlacement::AnchoredPosition() const {
  const Vec3 lp = Object().LocalPosition();
  return Vec2{lp.x, lp.y} - AnchorReference(*this, FrameOf(Object()));
}

void RectPlacement::AnchoredPosition(Vec2 p) {
  Vec3 lp = Object().LocalPosition();
  const Vec2 xy = AnchorReference(*this, FrameOf(Object())) + p;
  lp.x = xy.x;
  lp.y = xy.y;
  Object().SetLocalPosition(lp);
}

Canvas* RectPlacement::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

Rect RectPlacement::CanvasRect() const {
  const Canvas* canvas = GetCanvas();
  const Vec3 world = Object().Position();
  const Vec2 at = canvas ? canvas->ToCanvas(world) : Vec2{world.x, world.y};
  const Vec2 size = Size() * CanvasScale(Object());
  // Pivot 0 and a size of -2 at x = 0 give min 0 and max -2, which the return swaps to -2..0.
  Rect r{at - pivot * size, at + (Vec2{1.0f} - pivot) * size};
  // A negative scale mirrors; the rect stays a rect.
  return {glm::min(r.min, r.max), glm::max(r.min, r.max)};
}

// ---- draw order and hits ----

Rect InterfaceRect(const SceneObject& object) {
  if (const RectPlacement* r = object.GetComponent<RectPlacement>()) return r->CanvasRect();
  const Canvas* canvas = object.GetComponentInParent<Canvas>();
  if (!canvas) {
    const Vec3 p = object.Position();
    return {Vec2{p.x, p.y} - Vec2{0.5f}, Vec2{p.x, p.y} + Vec2{0.5f}};
  }
  return WidgetRect(object, *canvas);
}

std::optional<Rect> InterfaceClip(const SceneObject& object) {
  std::optional<Rect> clip;
  // Starts at the parent, so an object's own clipChildren does not clip the object itself.
  for (const SceneObject* a = object.Parent(); a; a = a->Parent()) {
    const RectPlacement* r = a->GetComponent<RectPlacement>();
    if (r && r->clipChildren) {
      const Rect here = r->CanvasRect();
      // Disjoint rects would leave max below min; raising max to at least min gives an empty rect,
      // which contains no point.
      if (!clip) clip = here;
      else clip = Rect{glm::max(clip->min, here.min), glm::max(glm::max(clip->min, here.min), glm::min(clip->max, here.max))};
    }
    // Checked after the clip, so a placement on the canvas object still counts but those above it
    // do not.
    if (a->GetComponent<Canvas>()) break;
  }
  return clip;
}

std::vector<SceneObject*> InterfaceDrawList(Scene& scene) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>())
    if (c->Enabled()) canvases.push_back(c);
  // Stable, so canvases with equal sortingOrder keep the order the scene lists them in.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<SceneObject*> out;
  std::function<void(SceneObject&, bool)> walk = [&](SceneObject& o, bool root) {
    if (!o.ActiveInScene() || o.IsDestroyed()) return;
    // A disabled nested canvas stops the walk here too and gets no walk of its own, so its subtree
    // is not listed.
    if (!root && o.GetComponent<Canvas>()) return;  // a nested canvas is drawn as its own
    const Label* label = o.GetComponent<Label>();
    const Image* image = o.GetComponent<Image>();
    // A disabled widget is left out but its children are still visited, unlike those of an
    // inactive object.
    if ((label && label->Enabled()) || (image && image->Enabled())) out.push_back(&o);
    for (SceneObject* child : o.Children()) walk(*child, false);
  };
  for (Canvas* c : canvases) walk(c->Object(), true);
  return out;
}

SceneObject* HitTest(Scene& scene, Vec2 screenPixel) {
  const std::vector<SceneObject*> list = InterfaceDrawList(scene);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    SceneObject& o = **it;
    const Image* image = o.GetComponent<Image>();
    const Label* label = o.GetComponent<Label>();
    const bool target = (image && image->Enabled() && image->raycastTarget) ||
                        (label && label->Enabled() && label->raycastTarget);
    if (!target || !CanvasGroup::BlocksRaycasts(o)) continue;
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    if (!canvas) continue;
    const Vec2 p = canvas->ScreenToCanvas(screenPixel);
    if (!WidgetRect(o, *canvas).Contains(p)) continue;
    const std::optional<Rect> clip = InterfaceClip(o);
    const bool clipped = clip && !clip->Contains(p);
    if (!clipped) return &o;
  }
  return nullptr;
}

}  // namespace heist
