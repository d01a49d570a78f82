#pragma once
// Procedural low-poly meshes, flat shaded (each face carries its own normal). Every shape fits the
// unit box [-0.5, 0.5]^3, so a MeshRenderer's size scales it; the capsule is the exception: its
// ends stay round, so one mesh is made per height-to-diameter ratio (quantised) and scaled.
#include <vector>

#include "platform/core/Math.h"
#include "platform/presentation/MeshRenderer.h"

namespace heist {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;  // triangles, three vertices each, counter-clockwise outside
};

// The unit shape of a kind. For Capsule, `ratio` is height / diameter (at least 1): the mesh has
// diameter 1 and height `ratio`.
MeshData BuildMesh(MeshKind kind, float ratio = 1.0f);

// Capsule ratio steps, so nearly equal capsules share one mesh.
inline constexpr float kCapsuleRatioStep = 1.0f / 16.0f;
// The ratio a capsule of this size is drawn with (height / diameter, at least 1, quantised).
float CapsuleRatio(Vec3 size);

}  // namespace heist
