#pragma once
// The renderer: draws a Scene as the window shows it. The level's meshes (every active
// MeshRenderer, by its object's world matrix and its material colour), blob shadows under
// characters and items, then every interface canvas over it, then the virtual joystick.
// Needs a current GL context (window or OffscreenContext); draws into whatever framebuffer is
// bound, of the size given.
//
// Space. The level is authored with +z forward and +x to the right of someone facing +z (a
// left-handed frame, as phone engines use); the view mirrors z so that holds on screen.
#include <memory>
#include <optional>
#include <string>

#include "content/Camera.h"
#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace heist {

class Scene;
class Font;
class Feedback;

// What the last Draw cost.
struct DrawStats {
  int drawCalls = 0;      // glDraw* calls
  int meshInstances = 0;  // MeshRenderers drawn
  int shadows = 0;
  int widgets = 0;        // interface images and labels drawn
  int seenThrough = 0;    // meshes drawn faded because they cover the player
};

// The phone's virtual joystick, in window pixels (origin bottom-left): drawn where the drag began.
struct JoystickView {
  bool shown = false;
  Vec2 base{0.0f};
  Vec2 knob{0.0f};
  float radius = 0.0f;
};

// A camera above and behind the player (the object tagged "Player"), easing after him and
// leading him: the point looked at runs ahead of where he is going, so what he runs into is on
// screen before he gets there. How steep, how far and how wide it looks follow the view's shape
// (the framing in content/Camera.h). The picture is kept on the floor he stands on (the court or
// a shop): where the view has room for all of it, it shows all of it, else it slides along it
// without showing past its edges; the player always keeps a margin from the picture's edges, and
// the point looked at never leaves the mall.
class FollowCamera {
 public:
  explicit FollowCamera(const content::CameraFraming& framing = content::Camera());

  // Moves towards the player; without one the camera stays where it is. `aspect` is width over
  // height of the view.
  void Follow(Scene& scene, float seconds, float aspect = 16.0f / 9.0f);
  void SnapTo(Vec3 lookAt);
  Vec3 Target() const { return target_; }  // the point looked at, before a shake
  Vec3 Lead() const { return lead_; }
  Vec3 Eye() const;
  // View and projection for a window of this width / height, mirroring z (see above).
  Mat4 ViewProjection(float aspect) const;
  // The framing for a view of this shape, blended between the nearest two.
  content::Framing FramingFor(float aspect) const;
  Vec3 shake{0.0f};  // added to the eye and the point looked at (a hit)

  // A floor's extent on the ground (x, z), in the level's space.
  struct Area {
    Vec2 min{0.0f}, max{0.0f};
    bool Holds(Vec2 p, float slack = 0.0f) const {
      return p.x >= min.x - slack && p.x <= max.x + slack && p.y >= min.y - slack && p.y <= max.y + slack;
    }
  };
  // Where a view of this shape looking at `wanted` looks instead, and from how far, so that it
  // shows `area` without showing past it where it can, keeps `player` in view and aims inside `mall`.
  struct View {
    Vec3 lookAt{0.0f};
    float distance = 0.0f;
  };
  View Framed(Vec3 wanted, Vec3 player, const Area& area, const Area& mall, float aspect) const;

 private:
  const content::CameraFraming& framing_;
  Vec3 target_{0.0f};
  Vec3 lastAt_{0.0f};
  Vec3 velocity_{0.0f};  // the player's, smoothed
  Vec3 lead_{0.0f};
  float distance_ = 0.0f;  // eased, like the point looked at; 0 before the first look
  float aspect_ = 16.0f / 9.0f;
  bool placed_ = false;
  std::optional<Area> standing_;  // the floor the player was last seen on
};

class Renderer {
 public:
  // Builds every piece at once.
  Renderer();
  // Builds nothing yet, for a page that must paint between the pieces: each StartStep() builds
  // one of them (the font, then each shader program, linked and checked), so that no compile is
  // left to the first frame that uses it.
  struct InSteps {};
  explicit Renderer(InSteps);
  static constexpr int kStartSteps = 4;
  // Builds the next piece; true once the renderer is whole, or has failed (see Error()).
  bool StartStep();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Whole and without an error.
  bool Valid() const { return error_.empty() && built_ == kStartSteps; }
  const std::string& Error() const { return error_; }

  // Draws the scene for a window of `pixels`; `seconds` is the real time since the last draw
  // (camera easing). Lays every canvas out for the window first.
  void Draw(Scene& scene, Vec2 pixels, float seconds, const JoystickView& joystick = {});
  // Only clears: the baseline a frame's cost is measured against.
  void DrawNothing(Vec2 pixels);

  // Waits until the GPU has finished every draw (for timing).
  static void Finish();
  // What shows where nothing is drawn.
  static Color SkyColor() { return content::Camera().sky; }

  const DrawStats& Stats() const { return stats_; }

  bool drawWorld = true;
  bool drawInterface = true;
  bool seeThrough = true;  // fade what stands between the eye and the player
  Feedback* feedback = nullptr;  // what the round's events show; not owned, may be null

  const FollowCamera& Camera() const { return camera_; }

 private:
  struct World;
  struct Interface;
  std::unique_ptr<Font> font_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Interface> interface_;
  FollowCamera camera_;
  DrawStats stats_;
  std::string error_;
  int built_ = 0;  // pieces built so far
};

}  // namespace heist
