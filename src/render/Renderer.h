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
#include <string>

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

// A camera above and behind the player (the object tagged "Player"), easing after it and
// leading it: the point looked at runs ahead of where the player is going, so what it runs into
// is on screen before it gets there. A narrow (portrait) view stands further back and higher.
class FollowCamera {
 public:
  Vec3 offset{0.0f, 12.5f, -8.5f};  // eye from the target, in a landscape view
  Vec3 lookAhead{0.0f, 0.0f, 1.5f};  // the point looked at, from the target
  float followRate = 6.0f;           // per second: the share of the gap closed is rate * dt
  float snapDistance = 15.0f;        // a jump this far (a new round) is followed at once
  float leadSeconds = 0.45f;         // how far ahead of the player's motion the view runs
  float maxLead = 2.2f;              // metres
  float leadRate = 2.5f;             // per second, like followRate
  float portraitBack = 0.32f;        // extra distance per unit of height over width (at most 1)

  // Moves towards the player; without one the camera stays where it is. `aspect` is width over
  // height of the view.
  void Follow(Scene& scene, float seconds, float aspect = 16.0f / 9.0f);
  void SnapTo(Vec3 target);
  Vec3 Target() const { return target_; }
  Vec3 Lead() const { return lead_; }
  Vec3 Eye() const;
  // View and projection for a window of this width / height, mirroring z (see above).
  Mat4 ViewProjection(float aspect) const;
  Vec3 shake{0.0f};  // added to the eye and the point looked at (a hit)

 private:
  float DistanceScale() const;
  Vec3 target_{0.0f};
  Vec3 lastAt_{0.0f};
  Vec3 velocity_{0.0f};  // the player's, smoothed
  Vec3 lead_{0.0f};
  float aspect_ = 16.0f / 9.0f;
  bool placed_ = false;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool Valid() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // Draws the scene for a window of `pixels`; `seconds` is the real time since the last draw
  // (camera easing). Lays every canvas out for the window first.
  void Draw(Scene& scene, Vec2 pixels, float seconds, const JoystickView& joystick = {});
  // Only clears: the baseline a frame's cost is measured against.
  void DrawNothing(Vec2 pixels);

  // Waits until the GPU has finished every draw (for timing).
  static void Finish();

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
};

}  // namespace heist
