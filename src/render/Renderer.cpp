#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "effects/Feedback.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Label.h"
#include "platform/core/Layers.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/Meshes.h"
#include "render/RendererParts.h"

namespace heist {
namespace {

// Towards the light, in the level's space: high, from behind the camera's left shoulder.
const Vec3 kTowardsLight = glm::normalize(Vec3{-0.35f, 1.0f, -0.55f});
const Mat4 kMirrorZ = glm::scale(Mat4(1.0f), Vec3{1.0f, 1.0f, -1.0f});

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uTowardsLight;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;  // planes and open shapes seen from behind
  float direct = max(dot(n, uTowardsLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = vColor.rgb * (0.34 + 0.22 * sky + 0.58 * direct);
  fragColor = vec4(min(lit, vec3(1.0)), vColor.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;
layout(location = 2) in float iStrength;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vStrength;
void main() {
  vCorner = aCorner;
  vStrength = iStrength;
  gl_Position = uViewProj * vec4(iCentre.x + aCorner.x * iCentre.w, iCentre.y, iCentre.z + aCorner.y * iCentre.w, 1.0);
}
)";

const char* kShadowFragment = R"(
in vec2 vCorner;
in float vStrength;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  fragColor = vec4(0.05, 0.05, 0.12, vStrength * (1.0 - smoothstep(0.25, 1.0, d)));
}
)";

int MeshKey(MeshKind kind, float ratio) {
  const int base = static_cast<int>(kind) * 100000;
  if (kind != MeshKind::Capsule) return base;
  return base + static_cast<int>(std::lround(ratio / kCapsuleRatioStep));
}

bool IsItem(const SceneObject& o) {
  return o.Layer() == Layers::Collectable || o.Layer() == Layers::CollectablePocket;
}

// `model` grown by k about a world point.
Mat4 ScaledAbout(const Mat4& model, Vec3 centre, float k) {
  return glm::translate(Mat4(1.0f), centre) * glm::scale(Mat4(1.0f), Vec3(k)) * glm::translate(Mat4(1.0f), -centre) * model;
}

// The character a mesh belongs to (its root is on the "Man" layer, or tagged as one), if any.
const SceneObject* CharacterOf(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (p->Layer() == Layers::Man || p->CompareTag("Player") || p->CompareTag("Enemy")) return p;
  return nullptr;
}

// Seeing the player through what covers him: how opaque a covering mesh stays, how quickly it
// clears (before he is behind it, thanks to the margin) and how slowly it comes back.
constexpr float kCoverAlpha = 0.12f;
constexpr float kClearPerSecond = 9.0f;
constexpr float kReturnPerSecond = 2.5f;
constexpr float kCoverMargin = 0.75f;  // metres round the player's body, and the time he needs to get there
const float kBodyPoints[] = {0.3f, 0.95f, 1.65f};  // heights on the player the eye must see
constexpr float kWallFoot = 0.45f;  // metres of a faded wall still drawn solid

// Whether the segment from a to b passes through the box (centre c, half size h).
bool SegmentHitsBox(Vec3 a, Vec3 b, Vec3 c, Vec3 h) {
  float t0 = 0.0f, t1 = 1.0f;
  const Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    const float lo = c[i] - h[i], hi = c[i] + h[i];
    if (std::fabs(d[i]) < 1e-6f) {
      if (a[i] < lo || a[i] > hi) return false;
      continue;
    }
    float ta = (lo - a[i]) / d[i], tb = (hi - a[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- camera ---------------------------------------------------------------------------------

namespace {

constexpr float kPlayerHeight = 1.9f;  // metres of the player the picture keeps whole

// The floors the camera frames, and all of them together: the mall.
std::vector<FollowCamera::Area> Floors(Scene& scene, const std::string& name, FollowCamera::Area& mall) {
  std::vector<FollowCamera::Area> out;
  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    const SceneObject& o = r->Object();
    if (!r->Enabled() || o.Name() != name || !o.ActiveInScene()) continue;
    const Mat4 m = glm::scale(glm::translate(o.WorldMatrix(), r->offset), r->size);
    const Vec3 c(m[3]);
    const Vec2 h = 0.5f * Vec2(std::fabs(m[0][0]) + std::fabs(m[1][0]) + std::fabs(m[2][0]),
                               std::fabs(m[0][2]) + std::fabs(m[1][2]) + std::fabs(m[2][2]));
    FollowCamera::Area a{Vec2{c.x, c.z} - h, Vec2{c.x, c.z} + h};
    if (out.empty()) mall = a;
    mall.min = glm::min(mall.min, a.min);
    mall.max = glm::max(mall.max, a.max);
    out.push_back(a);
  }
  return out;
}

// v kept within [lo, hi]; when the range is empty (the view is wider than what it frames), its middle.
float ClampOrCentre(float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : 0.5f * (lo + hi); }

}  // namespace

FollowCamera::FollowCamera(const content::CameraFraming& framing) : framing_(framing) {}

content::Framing FollowCamera::FramingFor(float aspect) const {
  const std::vector<content::Framing>& list = framing_.byAspect;
  if (list.empty()) return {1.0f, 55.0f, 20.0f, 46.0f, 1.0f};
  if (!(aspect > list.front().aspect)) return list.front();
  for (std::size_t i = 1; i < list.size(); ++i) {
    const content::Framing& a = list[i - 1];
    const content::Framing& b = list[i];
    if (aspect > b.aspect) continue;
    const float t = (aspect - a.aspect) / std::max(1e-6f, b.aspect - a.aspect);
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {aspect, mix(a.pitchDegrees, b.pitchDegrees), mix(a.distance, b.distance), mix(a.fovYDegrees, b.fovYDegrees),
            mix(a.lookAhead, b.lookAhead)};
  }
  return list.back();
}

void FollowCamera::SnapTo(Vec3 lookAt) {
  target_ = lookAt;
  lastAt_ = lookAt;
  velocity_ = Vec3(0.0f);
  lead_ = Vec3(0.0f);
  placed_ = true;
}

FollowCamera::View FollowCamera::Framed(Vec3 wanted, Vec3 player, const Area& area, const Area& mall, float aspect) const {
  const content::Framing f = FramingFor(aspect);
  const float pitch = glm::radians(f.pitchDegrees), half = glm::radians(f.fovYDegrees) * 0.5f;
  const float wall = std::max(0.0f, framing_.wallHeight);
  // The picture's footprint on the floor for a unit distance, from the point looked at: its near
  // and far edges along z (a view that sees the horizon has no far edge), and its half width
  // there. The floor's walls fill the picture a little past its edges: the far wall up to where
  // the picture's top passes over it, the side walls while the eye is well above them.
  const float sinP = std::sin(pitch), cosP = std::cos(pitch);
  const float nearZ = -cosP + sinP / std::tan(std::min(pitch + half, glm::radians(89.0f)));
  const float top = pitch - half;
  const float farZ = top > glm::radians(3.0f) ? -cosP + sinP / std::tan(top) : 1e4f;
  const float halfWidth = std::tan(half) * aspect;
  const Vec2 size = area.max - area.min;
  // As far as the framing says, or closer where the floor is smaller than the picture would be.
  float distance = f.distance;
  for (int pass = 0; pass < 2; ++pass) {
    const float eye = distance * sinP;
    const float sides = eye > wall ? eye / (eye - wall) : 1.0f;
    const float beyond = top > glm::radians(3.0f) ? wall / std::tan(top) : 0.0f;
    const float spill = 1.0f + std::max(0.0f, framing_.spill);
    const float fitDepth = (size.y + beyond) * spill / (farZ - nearZ);
    const float fitWidth = size.x * sides * spill / (2.0f * halfWidth);
    distance = std::clamp(std::min({f.distance, fitDepth, fitWidth}), f.distance * framing_.closest, f.distance);
  }
  const float eye = distance * sinP;
  const float sides = eye > wall ? eye / (eye - wall) : 1.0f;
  const float beyond = top > glm::radians(3.0f) ? wall / std::tan(top) : 0.0f;
  const float across = distance * halfWidth / sides;
  Vec3 at = wanted;
  at.x = ClampOrCentre(at.x, area.min.x + across, area.max.x - across);
  at.z = ClampOrCentre(at.z, area.min.y - distance * nearZ, area.max.y + beyond - distance * farZ);
  // Inside the mall, and the player in view, whatever the floor asked for.
  at.x = std::clamp(at.x, mall.min.x, mall.max.x);
  at.z = std::clamp(at.z, mall.min.y, mall.max.y);
  const float margin = std::clamp(framing_.playerMargin, 0.0f, 0.45f);
  const float below = std::clamp(framing_.playerMarginBelow, 0.0f, 0.45f);
  const float above = std::clamp(framing_.playerMarginAbove, 0.0f, 0.45f);
  const float low = pitch + half - below * 2.0f * half, high = std::max(pitch - half + above * 2.0f * half, 0.05f);
  const float back = distance * cosP;
  const float up = eye + wanted.y - player.y;  // the eye over the player's feet
  // From the eye, the feet no lower than `low` below the horizon and the head no higher than `high`.
  const float zMost = player.z + back - up / std::tan(std::min(low, glm::radians(89.0f)));
  const float zLeast = player.z + back - (up - kPlayerHeight) / std::tan(high);
  at.z = ClampOrCentre(at.z, zLeast, zMost);
  const float depth = distance + (player.z - at.z) * cosP;
  const float reach = std::max(0.5f, depth * halfWidth * (1.0f - 2.0f * margin));
  at.x = std::clamp(at.x, player.x - reach, player.x + reach);
  return {at, distance};
}

void FollowCamera::Follow(Scene& scene, float seconds, float aspect) {
  if (aspect > 0.0f && std::isfinite(aspect)) aspect_ = aspect;
  SceneObject* player = scene.FindWithTag("Player");
  if (!player) return;
  const Vec3 at = player->Position();
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return;
  if (placed_ && seconds > 0.0f) {
    // The lead follows the player's motion on the floor, smoothed so a jolt does not swing it.
    Vec3 motion = (at - lastAt_) / seconds;
    motion.y = 0.0f;
    velocity_ += (motion - velocity_) * std::clamp(seconds * 8.0f, 0.0f, 1.0f);
    Vec3 want = velocity_ * framing_.leadSeconds;
    const float length = glm::length(want);
    if (length > framing_.maxLead) want *= framing_.maxLead / length;
    lead_ += (want - lead_) * std::clamp(seconds * framing_.leadRate, 0.0f, 1.0f);
  }
  const bool jumped = !placed_ || glm::length(at - lastAt_) > framing_.snapDistance;
  if (jumped) lead_ = Vec3(0.0f);
  lastAt_ = at;

  Area mall{Vec2{at.x, at.z}, Vec2{at.x, at.z}};
  const std::vector<Area> floors = Floors(scene, framing_.floorName, mall);
  const Vec2 feet{at.x, at.z};
  // The floor he stands on; between two (a doorway) the last one, else the nearest holding him.
  if (!standing_ || !standing_->Holds(feet, 0.3f)) {
    standing_.reset();
    for (const Area& a : floors)
      if (a.Holds(feet)) standing_ = a;
  }
  const Area area = standing_.value_or(mall);
  const Vec3 wanted = at + lead_ + Vec3{0.0f, 0.0f, FramingFor(aspect_).lookAhead};
  const View framed = Framed(wanted, at, area, mall, aspect_);
  if (jumped) {
    SnapTo(framed.lookAt);
    distance_ = framed.distance;
    lastAt_ = at;
    return;
  }
  const float t = std::clamp(seconds * framing_.followRate, 0.0f, 1.0f);
  target_ += (framed.lookAt - target_) * t;
  distance_ += (framed.distance - distance_) * t;
}

Vec3 FollowCamera::Eye() const {
  const content::Framing f = FramingFor(aspect_);
  const float pitch = glm::radians(f.pitchDegrees);
  const float d = distance_ > 0.0f ? distance_ : f.distance;
  return target_ + Vec3{0.0f, d * std::sin(pitch), -d * std::cos(pitch)} + shake;
}

Mat4 FollowCamera::ViewProjection(float aspect) const {
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
  const Mat4 proj = glm::perspective(glm::radians(FramingFor(aspect).fovYDegrees), aspect, 0.3f, 200.0f);
  const Vec3 eye = Eye(), look = target_ + shake;
  const Mat4 view = glm::lookAt(Vec3{eye.x, eye.y, -eye.z}, Vec3{look.x, look.y, -look.z}, kUp);
  return proj * view * kMirrorZ;
}

// ---- renderer -------------------------------------------------------------------------------

Renderer::Renderer() : Renderer(InSteps{}) {
  while (!StartStep()) {
  }
}

Renderer::Renderer(InSteps) {}

bool Renderer::StartStep() {
  if (!error_.empty() || built_ == kStartSteps) return true;
  switch (built_) {
    case 0:
      font_ = std::make_unique<Font>(Font::DefaultPath());
      if (!font_->Valid()) error_ = std::string("cannot read the font ") + Font::DefaultPath();
      break;
    case 1:
      world_ = std::make_unique<World>();
      world_->lit.Build(kLitVertex, kLitFragment);
      if (!world_->lit.Valid()) error_ = world_->lit.Error();
      break;
    case 2:
      world_->shadow.Build(kShadowVertex, kShadowFragment);
      if (!world_->shadow.Valid()) error_ = world_->shadow.Error();
      break;
    case 3:
      interface_ = std::make_unique<Interface>(*font_);
      interface_->Valid(error_);
      break;
  }
  ++built_;
  return !error_.empty() || built_ == kStartSteps;
}

Renderer::~Renderer() = default;

void Renderer::Finish() { glFinish(); }

void Renderer::DrawNothing(Vec2 pixels) {
  stats_ = {};
  glViewport(0, 0, static_cast<GLsizei>(pixels.x), static_cast<GLsizei>(pixels.y));
  const Color sky = SkyColor();
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Draw(Scene& scene, Vec2 pixels, float seconds, const JoystickView& joystick) {
  DrawNothing(pixels);
  if (!Valid() || pixels.x < 1.0f || pixels.y < 1.0f) return;
  if (feedback) feedback->Update();
  camera_.Follow(scene, seconds, pixels.x / pixels.y);
  camera_.shake = feedback ? feedback->Shake() : Vec3(0.0f);
  const Mat4 viewProjection = camera_.ViewProjection(pixels.x / pixels.y);
  if (drawWorld) world_->Draw(scene, viewProjection, camera_.Eye(), seconds, seeThrough, feedback, stats_);
  if (!drawInterface) return;
  // Under the interface: the screens and panels stay readable over whatever the round shows. A
  // paused round lies under its menu: the rising numbers and the markers wait with it, unseen.
  if (feedback && !scene.GetEngine().Paused()) interface_->DrawFeedback(scene, pixels, viewProjection, *feedback, stats_);
  // The timer beats in the round's last seconds: bigger and redder for a moment at each change.
  interface_->Draw(scene, pixels, joystick, feedback ? feedback->TimerBeat() : TextBeat{}, stats_);
}

// ---- the level's meshes ---------------------------------------------------------------------

// The programs are built by the renderer's start, one a step.
Renderer::World::World() {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &meshVbo);
  glGenBuffers(1, &instanceVbo);
  glGenVertexArrays(1, &shadowVao);
  glGenBuffers(1, &shadowVbo);
  glGenBuffers(1, &quadVbo);

  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (int i = 2; i <= 9; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(i));
    glVertexAttribDivisor(static_cast<GLuint>(i), 1);
  }

  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindVertexArray(shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribDivisor(1, 1);
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

Renderer::World::~World() {
  glDeleteBuffers(1, &quadVbo);
  glDeleteBuffers(1, &shadowVbo);
  glDeleteVertexArrays(1, &shadowVao);
  glDeleteBuffers(1, &instanceVbo);
  glDeleteBuffers(1, &meshVbo);
  glDeleteVertexArrays(1, &vao);
}

Renderer::World::Range Renderer::World::MeshFor(int kind, float ratio) {
  const auto meshKind = static_cast<MeshKind>(kind);
  const int key = MeshKey(meshKind, ratio);
  auto it = meshes.find(key);
  if (it != meshes.end()) return it->second;
  const MeshData data = BuildMesh(meshKind, ratio);
  Range r{static_cast<int>(meshVertices.size() / 6), static_cast<int>(data.vertices.size())};
  for (const MeshVertex& v : data.vertices)
    meshVertices.insert(meshVertices.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z});
  meshes.emplace(key, r);
  meshDirty = true;
  return r;
}

void Renderer::World::Upload(const std::vector<Instance>& list) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const std::size_t bytes = list.size() * sizeof(Instance);
  if (list.size() > instanceCapacity) {
    instanceCapacity = std::max(list.size(), instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
}

void Renderer::World::DrawBatch(const Range& mesh, std::size_t firstInstance, std::size_t count, DrawStats& stats) {
  // ES 3.0 has no base instance: the instance attributes are pointed at the batch instead.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const std::size_t base = firstInstance * sizeof(Instance);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(static_cast<GLuint>(2 + c), 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + sizeof(float) * 4 * static_cast<std::size_t>(c)));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(static_cast<GLuint>(6 + c), 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + sizeof(float) * 3 * static_cast<std::size_t>(c)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glDrawArraysInstanced(GL_TRIANGLES, mesh.first, mesh.count, static_cast<GLsizei>(count));
  ++stats.drawCalls;
}

void Renderer::World::Draw(Scene& scene, const Mat4& viewProjection, Vec3 eye, float seconds, bool seeThrough,
                           const Feedback* feedback, DrawStats& stats) {
  opaque.clear();
  transparent.clear();
  shadows.clear();
  if (fadeScene != &scene) {
    fade.clear();
    fadeScene = &scene;
  }
  const SceneObject* player = scene.FindWithTag("Player");
  const Vec3 feet = player ? player->Position() : Vec3(0.0f);
  const bool watchPlayer = seeThrough && player && std::isfinite(feet.x) && std::isfinite(feet.y) && std::isfinite(feet.z);
  // Whether a mesh (its world box) stands between the eye and the player.
  // Characters and items are never faded: they are small, and they are what the player looks for.
  auto covers = [&](const Mat4& model, const MeshRenderer& r, const SceneObject* character) {
    if (!watchPlayer || character || IsItem(r.Object())) return false;
    const Vec3 c(model[3]);
    Vec3 h = 0.5f * Vec3(std::fabs(model[0][0]) + std::fabs(model[1][0]) + std::fabs(model[2][0]),
                               std::fabs(model[0][1]) + std::fabs(model[1][1]) + std::fabs(model[2][1]),
                               std::fabs(model[0][2]) + std::fabs(model[1][2]) + std::fabs(model[2][2]));
    if (r.mesh == MeshKind::Plane) h.y = 0.0f;     // flat, whatever its height says
    if (c.y + h.y < feet.y + 0.25f) return false;  // floors and what lies on them hide nothing
    const Vec3 grown = h + Vec3(kCoverMargin);
    for (float y : kBodyPoints)
      if (SegmentHitsBox(feet + Vec3(0.0f, y, 0.0f), eye, c, grown)) return true;
    return false;
  };
  const float cleared = seconds > 0.0f ? seconds * kClearPerSecond : 1.0f;
  const float returned = seconds > 0.0f ? seconds * kReturnPerSecond : 1.0f;
  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->Enabled()) continue;
    const SceneObject& o = r->Object();
    Color color = kWhite;
    bool clear = false;
    if (r->MaterialCount() > 0) {
      const MaterialRef& m = r->SharedMaterialAt(0);
      color = m->GetColor();
      clear = m->Transparent();
    }
    if (clear && color.a <= 0.0f) continue;
    Vec3 size = r->size;
    float ratio = 1.0f;
    if (r->mesh == MeshKind::Capsule) {
      ratio = CapsuleRatio(size);
      // The unit capsule of this ratio is `ratio` high: scale its height back to the size.
      size.y = size.y / ratio;
    }
    Mat4 model = glm::scale(glm::translate(o.WorldMatrix(), r->offset), size);
    const SceneObject* character = CharacterOf(o);
    if (character && feedback) {
      // A pop on a score, the crown's bounce on a new leader, the loser's flash.
      const std::string& name = character->Name();
      if (const float k = feedback->Punch(name); k != 1.0f) model = ScaledAbout(model, character->Position(), k);
      if (o.Name() == "Crown")
        if (const float k = feedback->CrownPunch(name); k != 1.0f) model = ScaledAbout(model, o.Position(), k);
      if (const float f = feedback->Flash(name); f > 0.0f) color = Mix(color, Color{1.0f, 1.0f, 1.0f, color.a}, f);
    }
    const glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) continue;  // scaled to nothing
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    float seen = 1.0f;  // share of the mesh's opacity drawn
    if (covers(model, *r, character)) {
      float& f = fade.try_emplace(r, 1.0f).first->second;
      f = std::max(kCoverAlpha, f - cleared);
      seen = f;
      ++stats.seenThrough;
    } else if (auto it = seeThrough ? fade.find(r) : fade.end(); it != fade.end()) {
      it->second += returned;
      if (it->second >= 1.0f) fade.erase(it);
      else seen = it->second;
    }
    const float ownAlpha = clear ? color.a : 1.0f;
    const float alpha = ownAlpha * seen;
    if (seen < 1.0f) clear = true;
    Item item;
    item.mesh = MeshKey(r->mesh, ratio) * 2 + (det < 0.0f ? 1 : 0);
    item.range = MeshFor(static_cast<int>(r->mesh), ratio);
    const Vec3 centre(model[3]);
    item.depth = glm::length(centre - eye);
    std::copy_n(glm::value_ptr(model), 16, item.instance.model);
    std::copy_n(glm::value_ptr(normal), 9, item.instance.normal);
    item.instance.color[0] = color.r;
    item.instance.color[1] = color.g;
    item.instance.color[2] = color.b;
    item.instance.color[3] = alpha;
    (clear ? transparent : opaque).push_back(item);
    if (seen < 1.0f && r->mesh == MeshKind::Box && o.Layer() == Layers::Wall) {
      // A wall seen through keeps its foot, drawn solid: the room stays closed to the eye.
      const float height = glm::length(Vec3(model[1]));
      if (height > kWallFoot * 2.0f) {
        const float k = kWallFoot / height;
        const Mat4 foot = glm::scale(glm::translate(model, Vec3{0.0f, -0.5f + 0.5f * k, 0.0f}), Vec3{1.0f, k, 1.0f});
        Item base = item;
        base.instance.color[3] = ownAlpha;
        base.depth = glm::length(Vec3(foot[3]) - eye);
        // Just inside the faded wall's own faces, so the two do not fight over the same pixels.
        const Mat4 inset = ScaledAbout(foot, Vec3(foot[3]), 0.995f);
        std::copy_n(glm::value_ptr(inset), 16, base.instance.model);
        (base.instance.color[3] < 1.0f ? transparent : opaque).push_back(base);
      }
    }

    if (IsItem(o)) {
      const Vec3 scale = o.LossyScale();
      const float radius = 0.6f * std::max(std::fabs(r->size.x * scale.x), std::fabs(r->size.z * scale.z));
      const Vec3 at = o.Position();
      if (at.y > -0.5f && radius > 0.01f)
        shadows.push_back({at.x, 0.02f, at.z, radius, 0.45f * std::clamp(1.0f - at.y / 5.0f, 0.25f, 1.0f)});
    }
  }
  if (feedback) {
    for (const Particle& p : feedback->Particles(scene)) {
      const bool ring = p.kind == Particle::Ring;
      const MeshKind kind = p.kind == Particle::Cube ? MeshKind::Box : ring ? MeshKind::Cylinder : MeshKind::Sphere;
      const Vec3 size = ring ? Vec3{p.size, 0.03f, p.size} : Vec3(p.size);
      Mat4 model = glm::scale(glm::translate(Mat4(1.0f), p.at), size);
      if (p.kind == Particle::Cube) model = glm::rotate(model, p.at.y * 3.0f, glm::normalize(Vec3{1.0f, 1.0f, 0.3f}));
      Item item;
      item.mesh = MeshKey(kind, 1.0f) * 2;
      item.range = MeshFor(static_cast<int>(kind), 1.0f);
      item.depth = glm::length(p.at - eye);
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      std::copy_n(glm::value_ptr(model), 16, item.instance.model);
      std::copy_n(glm::value_ptr(normal), 9, item.instance.normal);
      // Stars and sparkles glow: lit or not, they stay bright.
      const float glow = p.kind == Particle::Cube ? 1.0f : 1.25f;
      item.instance.color[0] = std::min(1.0f, p.color.r * glow);
      item.instance.color[1] = std::min(1.0f, p.color.g * glow);
      item.instance.color[2] = std::min(1.0f, p.color.b * glow);
      item.instance.color[3] = ring ? p.color.a : 1.0f;
      (ring ? transparent : opaque).push_back(item);
    }
  }
  for (const char* tag : {"Player", "Enemy"}) {
    for (SceneObject* c : scene.FindAllWithTag(tag)) {
      const Vec3 at = c->Position();
      if (at.y > -0.5f) shadows.push_back({at.x, 0.025f, at.z, 0.75f * std::fabs(c->LossyScale().x), 0.5f});
    }
  }

  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  instances.clear();
  for (const Item& i : opaque) instances.push_back(i.instance);
  for (const Item& i : transparent) instances.push_back(i.instance);
  stats.meshInstances += static_cast<int>(instances.size());
  stats.shadows += static_cast<int>(shadows.size());

  glBindVertexArray(vao);
  if (meshDirty) {
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshVertices.size() * sizeof(float)), meshVertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    meshDirty = false;
  }
  Upload(instances);

  glUseProgram(lit.Id());
  glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(lit.Uniform("uTowardsLight"), 1, glm::value_ptr(kTowardsLight));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Closed shapes show only their outsides: back faces are culled, which halves what the
  // rasteriser fills. The z mirror turns counter-clockwise faces clockwise on screen, and a
  // mirrored object (negative scale) turns them back. Planes are seen from both sides.
  auto faces = [](int batch) {
    if (batch / 2 == MeshKey(MeshKind::Plane, 1.0f)) {
      glDisable(GL_CULL_FACE);
      return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(batch % 2 ? GL_CCW : GL_CW);
  };

  auto drawRuns = [&](const std::vector<Item>& items, std::size_t base) {
    std::size_t i = 0;
    while (i < items.size()) {
      std::size_t j = i + 1;
      while (j < items.size() && items[j].mesh == items[i].mesh) ++j;
      faces(items[i].mesh);
      DrawBatch(items[i].range, base + i, j - i, stats);
      i = j;
    }
  };
  drawRuns(opaque, 0);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!shadows.empty()) {
    glUseProgram(shadow.Id());
    glUniformMatrix4fv(shadow.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
    if (shadows.size() > shadowCapacity) {
      shadowCapacity = std::max(shadows.size(), shadowCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowCapacity * sizeof(Shadow)), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(shadows.size() * sizeof(Shadow)), shadows.data());
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Shadow), nullptr);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Shadow), reinterpret_cast<const void*>(offsetof(Shadow, strength)));
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
    ++stats.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (!transparent.empty()) {
    glUseProgram(lit.Id());
    glBindVertexArray(vao);
    drawRuns(transparent, opaque.size());
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace heist
