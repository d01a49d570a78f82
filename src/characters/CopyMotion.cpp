/*
 * Mirrors another joint's local rotation every frame, leaving this joint's position alone.
 */
#include "characters/CopyMotion.h"

#include "platform/core/SceneObject.h"

namespace heist {

void CopyMotion::OnSceneStart() { bodyPart = Object(); }

void CopyMotion::OnFrame() { bodyPart->SetLocalRotation(TargetLimb->LocalRotation()); }

}  // namespace heist
