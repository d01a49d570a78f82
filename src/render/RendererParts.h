#pragma once
// The renderer's two passes, kept apart: the level's meshes and the interface.
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "render/Renderer.h"
#include "render/Shader.h"

namespace heist {

class Scene;
class Canvas;
class SceneObject;
class MeshRenderer;
class Feedback;
struct TextBeat;

// Share of the window's height at the top where no off-screen marker goes: the interface's
// (timer, wallet, pause button, and the in-round board at six rows, 40% down a 9.6 unit canvas),
// at least; lower where the round's pieces reach lower (grown on a short window).
inline constexpr float kMarkerTopBand = 0.42f;
float MarkerTopBand(Scene& scene, Vec2 pixels);

// Where an off-screen marker goes: on the screen's edge, less `margin`, along the ray from the
// middle towards the subject's projected point (`ahead` false: it is behind the eye, where the
// projection turns over). The top band is the interface's: a marker that would land there goes
// to the side edge just below it. `direction` points from the middle towards the subject.
struct MarkerSpot {
  Vec2 at{0.0f};
  Vec2 direction{0.0f, -1.0f};
};
MarkerSpot EdgeMarkerSpot(Vec2 projected, bool ahead, Vec2 pixels, float margin, float topBand);

// Grows the round's interface pieces (see content/Screens.h) on a window too short for them.
void ScaleRoundHud(Scene& scene);
// Lays every canvas out for the window, the round's pieces grown as they need.
void LayOutInterface(Scene& scene, Vec2 pixels);

// t of the way from a to b, alpha too.
Color Mix(Color a, Color b, float t);

struct Renderer::World {
  World();
  ~World();
  // `seconds` since the last draw fades covering meshes in and out; 0 (a still) jumps.
  void Draw(Scene& scene, const Mat4& viewProjection, Vec3 eye, float seconds, bool seeThrough, const Feedback* feedback,
            DrawStats& stats);

  struct Range {
    int first = 0, count = 0;
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
  };
  struct Shadow {
    float x, y, z, radius, strength;
  };
  Range MeshFor(int kind, float ratio);
  void Upload(const std::vector<Instance>& instances);
  void DrawBatch(const Range& mesh, std::size_t firstInstance, std::size_t count, DrawStats& stats);

  ShaderProgram lit, shadow;
  unsigned vao = 0, meshVbo = 0, instanceVbo = 0, shadowVao = 0, shadowVbo = 0, quadVbo = 0;
  std::vector<float> meshVertices;  // position, normal
  bool meshDirty = true;
  std::map<int, Range> meshes;      // by kind, capsules by kind + ratio steps
  std::size_t instanceCapacity = 0, shadowCapacity = 0;
  // Per-frame scratch, kept to avoid reallocating.
  struct Item {
    int mesh;      // the batch: mesh key, times two, plus one when mirrored
    Range range;
    float depth;
    Instance instance;
  };
  std::vector<Item> opaque, transparent;
  // Meshes between the eye and the player are seen through while they cover him: each one's
  // share of its own opacity, easing back to 1 (and out of the map) once he is clear.
  std::unordered_map<const MeshRenderer*, float> fade;
  const Scene* fadeScene = nullptr;
  std::vector<Instance> instances;
  std::vector<Shadow> shadows;
};

struct Renderer::Interface {
  explicit Interface(const Font& font);
  ~Interface();
  bool Valid(std::string& error) const;
  // `beat` draws one label (the timer) larger and tinted for this frame.
  void Draw(Scene& scene, Vec2 pixels, const JoystickView& joystick, const TextBeat& beat, DrawStats& stats);
  // Over the interface: numbers rising from characters, off-screen markers, the last items' banner.
  void DrawFeedback(Scene& scene, Vec2 pixels, const Mat4& viewProjection, const Feedback& feedback, DrawStats& stats);

  struct Vertex {
    float x, y;        // pixels
    float u, v;        // atlas, or -1..1 across a shape
    float r, g, b, a;
    float shape, fill, clockwise, corner;  // see the shader
    float halfW, halfH;                    // the shape's half size in pixels
  };
  const Font& font;
  ShaderProgram program;
  unsigned vao = 0, vbo = 0, atlas = 0;
  std::size_t capacity = 0;
  std::vector<Vertex> vertices;
};

}  // namespace heist
