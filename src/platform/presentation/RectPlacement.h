#pragma once
// Screen space: Canvas (the root of one screen's interface) and RectPlacement (an anchored
// rectangle, like a RectTransform), plus hit-testing and the draw order shared by the renderer and
// the pointer.
//
// Units. Interface objects are SceneObjects under a Canvas object; their positions are in canvas
// units, the offset of their world position from the canvas object's (x right, y up). So a world
// move of a widget moves it on screen by the same amount: the final leaderboard's rows slide
// between world x = 5 and x = 0, the reward label rises 7 units.
//
// The window. The canvas's `referenceSize` (units; 5.4 by 9.6, a phone held upright) is centred in
// the window and always fits whole:
//     pixelsPerUnit = min(windowWidth / referenceSize.x, windowHeight / referenceSize.y)
//     canvas size   = window size / pixelsPerUnit          (at least referenceSize)
// A phone in portrait (1080 by 1920) sees exactly the reference rectangle at 200 pixels per unit;
// a desktop window (1280 by 720) sees the same height and more width on both sides. Placements
// anchored to an edge of the canvas (anchorMin/anchorMax of 0 or 1) follow that edge when the size
// changes: Layout keeps every placement's AnchoredPosition. Content that must not show beyond the
// reference column (rows parked at x = 5 before they slide in) sits under a placement with
// clipChildren set, which the renderer clips to and the pointer respects. Headless, the screen is
// 1080 by 1920 pixels and the canvas exactly its reference size.
//
// Keep canvas objects unrotated and unscaled: canvas units are world units.
//
// Draw order: canvases by sortingOrder, then creation order; inside a canvas, depth first, a
// parent before its children, siblings in child order. Later draws on top and is hit first.
// Rotation of interface objects is drawn by the renderer but ignored by hit-testing; scale counts.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace heist {

class Scene;
class SceneObject;

struct Rect {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Half-open on the far sides, so two touching rects never both hold a point.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

class Canvas : public Component {
 public:
  Vec2 referenceSize{5.4f, 9.6f};  // units always visible whole, centred
  int sortingOrder = 0;             // higher draws on top and is hit first

  // Lays the canvas out for a window of `pixels` (width, height): the canvas size follows and
  // every RectPlacement under it keeps its AnchoredPosition. Nothing happens when the size is
  // unchanged or not positive. The renderer calls it before drawing; the pointer before hit-tests.
  void Layout(Vec2 pixels);
  float PixelsPerUnit() const;
  Vec2 Size() const;  // the canvas rect's size in units, centred on the canvas object
  Rect CanvasRect() const { return {-Size() * 0.5f, Size() * 0.5f}; }
  // Screen pixels (origin bottom-left, y up) to canvas units and back.
  Vec2 ScreenToCanvas(Vec2 pixel) const;
  Vec2 CanvasToScreen(Vec2 point) const;
  // A world position in canvas units (its offset from the canvas object).
  Vec2 ToCanvas(Vec3 world) const;

 private:
  Vec2 pixels_{1080.0f, 1920.0f};
};

class RectPlacement : public Component {
 public:
  Vec2 anchorMin{0.5f};        // corners of the anchor box in the parent's rect, 0..1
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};            // the point of this rect at the object's position, 0..1
  Vec2 sizeDelta{1.0f, 1.0f};  // size beyond the anchor box (the whole size when anchors meet)
  bool clipChildren = false;   // descendants show and take taps only inside this rect

  // The pivot's offset from the anchor reference point in the parent's rect; setting it moves the
  // object's local x and y (z is kept). The parent's rect is its RectPlacement's, or the canvas's.
  Vec2 AnchoredPosition() const;
  void AnchoredPosition(Vec2 p);
  Vec2 Size() const;         // unscaled size in units
  Rect CanvasRect() const;   // where it is on its canvas, in canvas units, with scale applied
  Canvas* GetCanvas() const;  // nearest canvas at or above the object; null outside any
  Vec2 ParentSize() const;
};

// Where an interface object is on its canvas, in canvas units: its placement's rect, else a unit
// square (scaled) about its position. What the renderer draws an Image or Label into.
Rect InterfaceRect(const SceneObject& object);
// The area its clipping ancestors (placements with clipChildren) leave visible, in canvas units:
// the intersection of their rects (possibly empty); nullopt when nothing clips it.
std::optional<Rect> InterfaceClip(const SceneObject& object);

// The interface objects to draw (active in the scene, under a canvas, carrying a Label or an
// Image), in draw order.
std::vector<SceneObject*> InterfaceDrawList(Scene& scene);
// The topmost raycast target (an active Image or Label with raycastTarget, inside every clipping
// rect above it, not under a CanvasGroup that blocks no raycasts) under a screen point; null if none.
SceneObject* HitTest(Scene& scene, Vec2 screenPixel);

}  // namespace heist
