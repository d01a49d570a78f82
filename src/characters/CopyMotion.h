#pragma once
// CopyMotion: one arm joint copies the local rotation of the matching joint of the animated
// skeleton, every frame while enabled (rotation only).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class SceneObject;

class CopyMotion : public Component {
 public:
  Ref<SceneObject> TargetLimb;  // the animated skeleton's joint (scene data)
  Ref<SceneObject> bodyPart;    // this joint's own transform, set at scene start

 protected:
  void OnSceneStart() override;
  void OnFrame() override;
};

}  // namespace heist
