#include "content/Camera.h"

#include "content/Rooms.h"

namespace heist::content {

const CameraFraming& Camera() {
  static const CameraFraming framing = [] {
    CameraFraming c;
    // Upright, the picture is narrow and tall: close and steep, so a shop's width fills it and
    // the characters stand tall. On its side, wider and flatter, so the doors on both hands show.
    c.byAspect = {
        {0.46f, 62.0f, 27.0f, 44.0f, 0.6f},   // phone upright
        {0.70f, 60.0f, 25.0f, 44.0f, 0.9f},   // tablet upright
        {1.00f, 57.0f, 21.0f, 44.0f, 1.2f},   // square
        {2.16f, 52.0f, 20.0f, 40.0f, 1.5f},   // phone on its side
    };
    c.wallHeight = kWallHeight;
    return c;
  }();
  return framing;
}

}  // namespace heist::content
