#pragma once
// Inside of the navigation service: the Detour surface and the registered agents. Included by the
// platform's navigation .cpp files only.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavSurface.h"

namespace heist {

struct NavWorldImpl {
  ~NavWorldImpl();
  void Clear();
  bool Build(Scene& scene, const NavBuildSettings& settings);
  // The nearest polygon to p within the box of half extents, and the nearest point on it.
  bool Nearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& onSurface) const;
  bool Path(Vec3 from, Vec3 to, Vec3 halfExtents, std::vector<Vec3>& corners) const;
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);

  // How far from a point the surface is looked for: an agent's origin sits above its feet.
  inline static const Vec3 kQueryExtents{2.0f, 4.0f, 2.0f};

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int polygons = 0;
  std::uint64_t surfaceVersion = 0;  // counts builds and clears: paths planned before are stale
  std::vector<NavAgent*> agents;  // enabled agents, creation order
  std::vector<NavAgent*> moving;  // MoveAgents' copy of `agents`, kept to reuse its storage
};

}  // namespace heist
