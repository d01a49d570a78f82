/*
 * Keeps the object tree: parents and children, active state, transforms, components and
 * destruction. Local transforms are what is stored; world values are computed on demand and cached
 * until Moved marks the subtree stale. Changes to active state or destruction set the flags of the
 * whole affected subtree first and only then tell the engine. Moments of pending objects are held
 * back.
 */
#include "platform/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"

namespace heist {

namespace {
// Transform writes are stamped from one counter, so "this object or an ancestor moved" is the
// largest stamp along the parent chain.
std::uint64_t gTransformStamp = 0;

// Lists parents before their children. Children() leaves out destroyed ones, so a branch destroyed
// earlier is not collected twice.
void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (SceneObject* c : o->Children()) CollectSubtree(c, out);
}
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name, std::uint64_t order)
    : scene_(&scene), name_(std::move(name)), order_(order) {
  transformVersion_ = ++gTransformStamp;
}

SceneObject::~SceneObject() {
  // Components go in reverse order of addition, each while its object is still whole.
  while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::Count) throw OutOfRange("layer");
  // Setting the layer it already has does not advance the stamp.
  if (layer != layer_) ++gSceneStateStamp;
  layer_ = layer;
}

std::string_view SceneObject::LayerName() const { return Layers::LayerToName(layer_); }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInScene(true);
}

void SceneObject::RefreshActiveInScene(bool runMoments) {
  std::vector<SceneObject*> changed, left;
  // Flags first, for the whole subtree, so every moment sees the final state.
  auto update = [&](auto& self, SceneObject* o) -> void {
    const bool now = o->activeSelf_ && !o->destroyed_ && (!o->parent_ || o->parent_->activeInScene_);
    // Nothing below can change if this object does not, because a child depends on its parent only
    // through activeInScene_. Switching off a parent thus stops at a child that was already off.
    if (now == o->activeInScene_) return;
    o->activeInScene_ = now;
    changed.push_back(o);
    if (!now) left.push_back(o);
    for (SceneObject* c : o->children_) self(self, c);
  };
  update(update, this);
  if (changed.empty()) return;
  Engine& e = ComponentDriver::EngineOf(*this);
  if (!left.empty()) {
    ComponentDriver::ImplOf(e).callableDirty = true;
    ComponentDriver::ObjectsLeft(e, left);
  }
  if (runMoments) ComponentDriver::ReconcileObjects(e, changed);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldTransform) {
  if (parent == parent_) return;
  // Either case would close a loop, and the walks up the parent chain would never end.
  if (parent == this || (parent && parent->IsDescendantOf(*this))) throw OutOfRange("parent");
  // A destroyed object may still be moved under a destroyed parent, but a live one may not.
  if (parent && (parent->scene_ != scene_ || (parent->destroyed_ && !destroyed_))) throw OutOfRange("parent");
  // Read before parent_ changes, since all three are worked out through the old parent.
  const Vec3 worldPosition = Position();
  const Quat worldRotation = Rotation();
  const Vec3 worldScale = LossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldTransform) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1.0f};
    // World scale 6 under a parent scale of 2 gives local 3. Under a parent scale of 0 the world
    // value itself is stored, which avoids dividing by zero.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = Vec3{div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // Needed even when the local values are untouched, because a new parent changes the world
  // transform. It also covers localScale_, written directly above.
  Moved();
  // The flags are updated either way; only the moments wait while the object is pending.
  RefreshActiveInScene(!pending_);
}

std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (SceneObject* c : children_)
    if (!c->destroyed_) out.push_back(c);
  return out;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* c : children_)
    if (!c->destroyed_ && c->name_ == name) return c;
  return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

bool SceneObject::RunsWhilePaused() const {
  // The nearest setting other than Inherit wins, starting with the object itself. If the whole
  // chain inherits, the answer is false.
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->processMode_ != ProcessMode::Inherit) return o->processMode_ == ProcessMode::Always;
  return false;
}

void SceneObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Moved();
}

void SceneObject::SetLocalRotation(Quat q) {
  localRotation_ = q;
  Moved();
}

void SceneObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Moved();
}

void SceneObject::Moved() {
  transformVersion_ = ++gTransformStamp;
  MarkStale();
}

void SceneObject::MarkStale() {
  // Both flags must be set to stop early, as World() and TransformVersion() each clear only their
  // own. Each refreshes the parent first, so a stale object has no fresh ones beneath it.
  if (world_.stale && chainStale_) return;  // and so is everything below
  world_.stale = true;
  chainStale_ = true;
  for (SceneObject* c : children_) c->MarkStale();
}

const SceneObject::WorldCache& SceneObject::World() const {
  if (!world_.stale) return world_;
  const WorldCache* parent = parent_ ? &parent_->World() : nullptr;
  // Applied to a point, this scales first, then rotates, then translates.
  const Mat4 local = glm::translate(Mat4{1.0f}, localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4{1.0f}, localScale_);
  world_.matrix = parent ? parent->matrix * local : local;
  // Rotations are combined apart from the matrix, so scale does not distort them.
  world_.rotation = parent ? parent->rotation * localRotation_ : localRotation_;
  world_.stale = false;
  // The stored inverse belongs to the old matrix; WorldWithInverse makes a new one when asked.
  world_.inverseMade = false;
  return world_;
}

const SceneObject::WorldCache& SceneObject::WorldWithInverse() const {
  World();
  if (!world_.inverseMade) {
    // Siblings written back one after another share a parent that mostly stands still.
    world_.singular = glm::determinant(world_.matrix) == 0.0f;
    // A singular matrix leaves the inverse unset, so callers check singular before using it. The
    // rotation's inverse is made regardless, and SetRotation relies on that.
    if (!world_.singular) world_.inverse = glm::inverse(world_.matrix);
    world_.inverseRotation = glm::inverse(world_.rotation);
    world_.inverseMade = true;
  }
  return world_;
}

Mat4 SceneObject::WorldMatrix() const { return World().matrix; }

Vec3 SceneObject::Position() const {
  if (!parent_) return localPosition_;
  // Only the parent's matrix matters here: an object's own rotation and scale do not move its
  // origin.
  return Vec3(parent_->World().matrix * Vec4(localPosition_, 1.0f));
}

void SceneObject::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  const WorldCache& pw = parent_->WorldWithInverse();
  if (pw.singular) return;  // a zero-scaled parent: no local point maps there
  SetLocalPosition(Vec3(pw.inverse * Vec4(world, 1.0f)));
}

Quat SceneObject::Rotation() const { return World().rotation; }

void SceneObject::SetRotation(Quat world) {
  // Normalizing keeps rounding errors from building up in the stored local rotation.
  SetLocalRotation(parent_ ? glm::normalize(parent_->WorldWithInverse().inverseRotation * world) : world);
}

// Multiplies scales axis by axis up the chain and ignores the rotations between them, so it is
// only approximate below a rotated, unevenly scaled parent.
Vec3 SceneObject::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

Vec3 SceneObject::Forward() const { return Rotation() * kForward; }

void SceneObject::LookAt(Vec3 worldPoint, Vec3 up) {
  const Vec3 to = worldPoint - Position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
  if (glm::dot(to, to) < 1e-12f) return;
  const Vec3 f = glm::normalize(to);
  // With up (0,1,0) and f (0,0,1), r is (1,0,0) and u below becomes (0,1,0), the identity basis. A
  // zero up vector falls through to the fallbacks.
  Vec3 r = glm::cross(NormalizedOrZero(up), f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking along the up axis: any right-angle "right" will do; keep the current one if it fits.
    r = glm::cross(Rotation() * kUp, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3{0.0f, 0.0f, 1.0f}, f);
    // f cannot be parallel to both z and x, so one of these last two tries succeeds.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3{1.0f, 0.0f, 0.0f}, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 basis{r, u, f};  // columns: local x, y, z in world space
  SetRotation(glm::normalize(glm::quat_cast(basis)));
}

std::uint64_t SceneObject::TransformVersion() const {
  if (!chainStale_) return chainVersion_;
  // A child stamped 5 under a parent stamped 9 reports 9. SetParent stamps the object afresh, so
  // moving it under an older parent still raises the version.
  chainVersion_ = parent_ ? std::max(transformVersion_, parent_->TransformVersion()) : transformVersion_;
  chainStale_ = false;
  return chainVersion_;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Engine& e = ComponentDriver::EngineOf(*this);
  component->object_ = this;
  component->order_ = ComponentDriver::ImplOf(e).nextOrder++;
  Component& c = *component;
  components_.push_back(std::move(component));
  unhandledContacts_ = 0;
  // The component is already linked and listed, so its moments can find it. On a pending object
  // this step is left to Unpend.
  if (!pending_ && !destroyed_) ComponentDriver::Reconcile(e, c);
}

void SceneObject::Destroy() {
  if (destroyed_) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(this, subtree);
  // The whole subtree is flagged before the engine hears of it. The memory stays with the scene's
  // owned_ list, so pointers remain usable for now.
  for (SceneObject* o : subtree) {
    o->destroyed_ = true;
    o->activeInScene_ = false;
    for (auto& c : o->components_) c->enabledCalled_ = false;  // no OnDisabled: callbacks end here
  }
  Engine& e = ComponentDriver::EngineOf(*this);
  ComponentDriver::ImplOf(e).callableDirty = true;
  ComponentDriver::ImplOf(e).destroyedThisFrame = true;
  ComponentDriver::ObjectsLeft(e, subtree);
}

void SceneObject::SurviveLoads() {
  // Only a root can be marked; a child throws and stays unmarked.
  if (parent_) throw OutOfRange("SurviveLoads");
  survives_ = true;
}

}  // namespace heist
