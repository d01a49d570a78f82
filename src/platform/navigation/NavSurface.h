#pragma once
// NavSurface: the walkable surface of the level, built at run time from the static geometry that
// is marked for it (Collider::navigationSurface on colliders with no body: floors, walls, fixed
// furniture; never breakables or glass). Tops that face up and are not too steep become walkable;
// everything marked blocks within an agent's radius.
//
// BuildNavMesh() rebuilds synchronously from the geometry active in the scene at the moment of the
// call (the hub generator calls it after activating its rooms) and replaces the surface that
// agents walk on. The surface lives in the engine's NavWorld service, one per engine.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineService.h"
#include "platform/core/Math.h"

namespace heist {

class NavAgent;
struct NavWorldImpl;

// Build settings: how finely the geometry is sampled and what an agent can walk.
struct NavBuildSettings {
  float cellSize = 0.25f;      // horizontal sampling, units
  float cellHeight = 0.2f;     // vertical sampling, units
  float agentRadius = 0.5f;    // walls are kept this far from the walkable area
  float agentHeight = 2.0f;    // clearance needed under a ceiling
  float agentMaxClimb = 0.4f;  // steps up to this high are walked over
  float agentMaxSlopeDegrees = 45.0f;
};

class NavSurface : public Component {
 public:
  NavBuildSettings settings;  // scene data

  // Rebuilds the surface from the marked, active static geometry. Returns false (and leaves no
  // surface) when there is nothing walkable.
  bool BuildNavMesh();
};

// The navigation service: holds the surface and moves every agent in the MoveAgents phase, in
// agent creation order.
class NavWorld : public EngineService {
 public:
  NavWorld();
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  void MoveAgents(float dt) override;
  void SceneUnloading(Scene& scene) override;

  // What NavSurface::BuildNavMesh does, from the marked geometry active in `scene`.
  bool Build(Scene& scene, const NavBuildSettings& settings);
  bool HasSurface() const;
  int PolygonCount() const;

  // The point of the surface nearest to p within maxDistance (horizontal and vertical), if any.
  bool SamplePosition(Vec3 p, float maxDistance, Vec3& onSurface) const;
  // The straight path (corners, end last) from `from` to `to`; false when either end is off the
  // surface. A partial path (the end unreachable) ends at the reachable point nearest to `to`.
  bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

  // Engine side.
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);
  NavWorldImpl& Internals() { return *impl_; }

 private:
  std::shared_ptr<NavWorldImpl> impl_;
};

}  // namespace heist
