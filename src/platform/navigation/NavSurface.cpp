/*
 * Turns the boxes around marked static colliders into a Detour navigation mesh, answers
 * nearest-point and path queries on it, and steers the registered agents. Build collects
 * triangles, runs them through the Recast stages, each fed by the one before, and hands the result
 * to Detour; Nearest and Path then read the mesh through the query object. Agents and surface
 * share one NavWorldImpl, whose surfaceVersion tells an agent that its corners or remembered
 * answer belong to an earlier surface. Without a built surface the queries return false.
 */
#include "platform/navigation/NavSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavWorldImpl.h"
#include "platform/core/Scene.h"

namespace heist {

namespace {

// Twelve outward-facing triangles of a box given by its eight corners (bit 0: +x, 1: +y, 2: +z).
void AddBox(const std::array<Vec3, 8>& c, std::vector<float>& verts, std::vector<int>& tris) {
  // Indices count vertices, not floats: with two boxes already added, verts holds 48 floats and
  // base is 16.
  const int base = static_cast<int>(verts.size() / 3);
  for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
  Vec3 centre(0.0f);
  for (const Vec3& v : c) centre += v * 0.125f;
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    Vec3 faceCentre(0.0f);
    for (int k : f) faceCentre += c[static_cast<std::size_t>(k)] * 0.25f;
    const Vec3 outward = faceCentre - centre;
    for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      const Vec3 a = c[static_cast<std::size_t>(t[0])], b = c[static_cast<std::size_t>(t[1])],
                 d = c[static_cast<std::size_t>(t[2])];
      // Recast takes a triangle's face as the side its (b - a) x (d - a) points to.
      const bool flip = glm::dot(glm::cross(b - a, d - a), outward) < 0.0f;
      // kFaces lists each face as a ring, not with a fixed winding. On an unrotated box {0, 2, 6,
      // 4} gives a normal along +x while the face lies at -x, so its triangles are flipped; {1, 3,
      // 7, 5} stays. Testing the transformed corners also covers mirrored objects.
      tris.insert(tris.end(), {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
    }
  }
}

// The local box of a collider's shape (spheres and capsules by their bounds: obstacles only).
bool LocalBox(const Collider& c, Vec3& half) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    half = glm::abs(box->size) * 0.5f;
    return true;
  }
  if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
    half = Vec3(std::fabs(s->radius));
    return true;
  }
  if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
    const float r = std::fabs(k->radius);
    // A height below the diameter still gives a full sphere: radius 0.5 and height 0.6 make half.y
    // 0.5, not 0.3.
    half = Vec3(r, std::max(std::fabs(k->height) * 0.5f, r), r);
    return true;
  }
  return false;
}

// Owns the intermediate Recast results, so that each early return in Build frees whatever was
// allocated by then.
struct RecastParts {
  rcContext ctx{false};
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastParts() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

// ---- the surface -----------------------------------------------------------------------------

NavWorldImpl::~NavWorldImpl() {
  // Agents may outlive this object; with world_ null their destructors do not call back into it.
  for (NavAgent* a : agents) a->world_ = nullptr;
  Clear();
}

// Frees the query before the mesh it points into. The new version makes agents replan, and with no
// query their path fails and they stop. The polygon count stays stale, so PolygonCount checks
// query first.
void NavWorldImpl::Clear() {
  ++surfaceVersion;
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  query = nullptr;
  mesh = nullptr;
}

// Drops the old surface before anything can fail, so a false result means there is no surface, not
// the previous one.
bool NavWorldImpl::Build(Scene& scene, const NavBuildSettings& s) {
  Clear();
  std::vector<float> verts;
  std::vector<int> tris;
  for (Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (!c->Enabled() || !c->navigationSurface || c->isTrigger || c->AttachedBody()) continue;
    Vec3 half;
    if (!LocalBox(*c, half)) continue;
    const Mat4 m = c->Object().WorldMatrix();
    std::array<Vec3, 8> corners;
    for (int k = 0; k < 8; ++k) {
      // The bits of k pick the signs: k = 5 is +x, -y, +z. Transforming corners rather than
      // extents carries the object's rotation and scale into the mesh.
      const Vec3 local = c->center + Vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y,
                                          (k & 4) ? half.z : -half.z);
      corners[static_cast<std::size_t>(k)] = Vec3(m * Vec4(local, 1.0f));
    }
    AddBox(corners, verts, tris);
  }
  // Must come before rcCalcBounds, which reads the first vertex unconditionally.
  if (tris.empty()) return false;

  const int nv = static_cast<int>(verts.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlopeDegrees;
  // Recast wants these in whole cells. Clearance and radius round up and climb rounds down, so the
  // mesh never promises more room or a lower step than the settings ask: a radius of 0.6 with 0.25
  // cells becomes 3 cells. The defaults give 10, 2 and 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are in cells: at the default cell size, isolated regions under 64 cells (4 square units)
  // are dropped, and those under 400 (25 square units) are merged into neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RecastParts r;
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  r.hf = rcAllocHeightfield();
  if (!r.hf || !rcCreateHeightfield(&r.ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  // Triangles that are too steep keep area 0 but are still rasterized, which is how walls come to
  // block.
  rcMarkWalkableTriangles(&r.ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&r.ctx, verts.data(), nv, tris.data(), areas.data(), nt, *r.hf, cfg.walkableClimb))
    return false;
  rcFilterLowHangingWalkableObstacles(&r.ctx, cfg.walkableClimb, *r.hf);
  rcFilterLedgeSpans(&r.ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
  rcFilterWalkableLowHeightSpans(&r.ctx, cfg.walkableHeight, *r.hf);
  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&r.ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
    return false;
  // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
  // treat the agent as a point. It has to precede the regions, which are grown from what is left.
  if (!rcErodeWalkableArea(&r.ctx, cfg.walkableRadius, *r.chf)) return false;
  if (!rcBuildDistanceField(&r.ctx, *r.chf)) return false;
  if (!rcBuildRegions(&r.ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&r.ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return false;
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&r.ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return false;
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh ||
      !rcBuildPolyMeshDetail(&r.ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return false;
  if (r.pmesh->npolys == 0) return false;
  // The default query filter rejects polygons without flags.
  for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams p{};
  p.verts = r.pmesh->verts;
  p.vertCount = r.pmesh->nverts;
  p.polys = r.pmesh->polys;
  p.polyAreas = r.pmesh->areas;
  p.polyFlags = r.pmesh->flags;
  p.polyCount = r.pmesh->npolys;
  p.nvp = r.pmesh->nvp;
  p.detailMeshes = r.dmesh->meshes;
  p.detailVerts = r.dmesh->verts;
  p.detailVertsCount = r.dmesh->nverts;
  p.detailTris = r.dmesh->tris;
  p.detailTriCount = r.dmesh->ntris;
  // Detour takes the agent's sizes in world units, unlike the cell counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  std::copy(r.pmesh->bmin, r.pmesh->bmin + 3, p.bmin);
  std::copy(r.pmesh->bmax, r.pmesh->bmax + 3, p.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return false;
  mesh = dtAllocNavMesh();
  // After a successful init the mesh owns data and frees it along with itself.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // a failed init does not take the data over
    Clear();
    return false;
  }
  query = dtAllocNavMeshQuery();
  // The node limit bounds one search; when it runs out, findPath still succeeds with a partial
  // path, which Path handles.
  if (!query || dtStatusFailed(query->init(mesh, 4096))) {
    Clear();
    return false;
  }
  polygons = r.pmesh->npolys;
  return true;
}

bool NavWorldImpl::Nearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& onSurface) const {
  if (!query) return false;
  const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float nearest[3];
  ref = 0;
  // Finding no polygon in the box is a success with ref 0, hence the second test. onSurface is
  // written only when the result is true.
  if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref) return false;
  onSurface = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

// Clears corners first, so a false result leaves them empty.
bool NavWorldImpl::Path(Vec3 from, Vec3 to, Vec3 halfExtents, std::vector<Vec3>& corners) const {
  corners.clear();
  dtPolyRef startRef, endRef;
  Vec3 start, end;
  if (!Nearest(from, halfExtents, startRef, start) || !Nearest(to, halfExtents, endRef, end)) return false;
  std::array<dtPolyRef, 256> path;
  int n = 0;
  if (dtStatusFailed(query->findPath(startRef, endRef, &start.x, &end.x, &filter, path.data(), &n,
                                     static_cast<int>(path.size()))) ||
      n == 0)
    return false;
  // A route cut off at 256 polygons also ends up here, and then leads to the last polygon that
  // fitted.
  if (path[static_cast<std::size_t>(n - 1)] != endRef) {
    // Unreachable end: walk to the reachable point nearest to it.
    float closest[3];
    if (dtStatusSucceed(query->closestPointOnPoly(path[static_cast<std::size_t>(n - 1)], &end.x, closest, nullptr)))
      end = Vec3(closest[0], closest[1], closest[2]);
  }
  std::array<float, 3 * 64> straight;
  int count = 0;
  if (dtStatusFailed(query->findStraightPath(&start.x, &end.x, path.data(), n, straight.data(), nullptr,
                                             nullptr, &count, 64)))
    return false;
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(3 * i);
    corners.emplace_back(straight[k], straight[k + 1], straight[k + 2]);
  }
  return !corners.empty();
}

void NavWorldImpl::Add(NavAgent& agent) {
  if (agent.world_) return;
  agent.world_ = this;
  // Inserting by creation order keeps the moving order independent of when agents were enabled: 5
  // joining 1, 3, 7 goes before 7.
  auto at = std::lower_bound(agents.begin(), agents.end(), &agent, [](const NavAgent* x, const NavAgent* y) {
    return x->CreationOrder() < y->CreationOrder();
  });
  agents.insert(at, &agent);
}

void NavWorldImpl::Remove(NavAgent& agent) {
  // Makes a second removal harmless, as when an agent is disabled and then destroyed.
  if (agent.world_ != this) return;
  agent.world_ = nullptr;
  std::erase(agents, &agent);
}

// ---- the service -----------------------------------------------------------------------------

NavWorld::NavWorld() : impl_(std::make_shared<NavWorldImpl>()) {}
NavWorld::~NavWorld() = default;

void NavWorld::MoveAgents(float dt) {
  // Steering never adds or removes agents; a copy keeps the walk safe regardless.
  std::vector<NavAgent*>& agents = impl_->moving;
  agents.assign(impl_->agents.begin(), impl_->agents.end());
  for (NavAgent* a : agents) {
    // The list was copied before the first agent moved, so registration and activity are checked
    // again at each turn.
    if (a->world_ != impl_.get() || !a->IsActiveAndEnabled()) continue;
    a->GetEngine().Guard(&a->Object(), a, "MoveAgents", [&] { a->Steer(dt); });
  }
}

void NavWorld::SceneUnloading(Scene& scene) {
  // Runs backwards because Remove erases from this same list: only entries already visited shift
  // down. Survival is asked of the topmost parent, not of the agent's own object.
  for (std::size_t i = impl_->agents.size(); i-- > 0;) {
    const SceneObject* root = &impl_->agents[i]->Object();
    while (root->Parent()) root = root->Parent();
    if (&impl_->agents[i]->GetScene() == &scene && !root->SurvivesLoads()) impl_->Remove(*impl_->agents[i]);
  }
  impl_->Clear();  // the surface was that scene's
}

bool NavWorld::Build(Scene& scene, const NavBuildSettings& settings) { return impl_->Build(scene, settings); }
bool NavWorld::HasSurface() const { return impl_->query != nullptr; }
int NavWorld::PolygonCount() const { return impl_->query ? impl_->polygons : 0; }

bool NavWorld::SamplePosition(Vec3 p, float maxDistance, Vec3& onSurface) const {
  dtPolyRef ref;
  Vec3 found;
  if (!impl_->Nearest(p, Vec3(maxDistance), ref, found)) return false;
  // The search box reaches further at its corners than maxDistance: with 1, a point off by 0.8 in
  // both x and z lies inside the box but 1.13 away, and is refused.
  if (glm::length(found - p) > maxDistance) return false;
  onSurface = found;
  return true;
}

// Uses the same search box as the agents, so an end is accepted here exactly when an agent's own
// planning would accept it.
bool NavWorld::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  return impl_->Path(from, to, NavWorldImpl::kQueryExtents, corners);
}

void NavWorld::Register(NavAgent& agent) { impl_->Add(agent); }
void NavWorld::Unregister(NavAgent& agent) { impl_->Remove(agent); }

bool NavSurface::BuildNavMesh() { return GetEngine().Service<NavWorld>().Build(GetScene(), settings); }

}  // namespace heist
