#pragma once
// How the camera frames the play: per shape of the view, how steeply and from how far it looks
// down on the player, and how it eases after him. The renderer's follow camera reads it.
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace heist::content {

// A framing for views of one shape. Between two shapes the camera blends their numbers.
struct Framing {
  float aspect;        // width over height of the view it is for
  float pitchDegrees;  // the view's centre, down from the horizon
  float distance;      // metres from the eye to the point looked at
  float fovYDegrees;   // top to bottom
  float lookAhead;     // metres the point looked at sits beyond the player, away from the eye
};

struct CameraFraming {
  std::vector<Framing> byAspect;  // by rising aspect: a phone upright first
  // Floors the camera keeps its picture on: the court and each shop (objects of this name that
  // draw a mesh). The one the player stands on is framed whole where the view has room; the view
  // never reaches past all of them together (the mall's outer walls).
  std::string floorName = "Floor";
  float closest = 0.7f;         // share of a framing's distance the camera may come in to fit a small floor
  float spill = 0.12f;          // how much larger than a small floor the picture may stay before it comes in
  float wallHeight = 0.0f;      // of the floors' walls, which fill the picture a little past a floor's edges
  // Shares of the picture's width and height the player keeps from its edges; more above and
  // below, where the timer and the board are and where the thumb is.
  float playerMargin = 0.12f;
  float playerMarginAbove = 0.4f;
  float playerMarginBelow = 0.3f;
  float followRate = 6.0f;      // per second: the share of the gap closed is rate * dt
  float snapDistance = 15.0f;   // a jump this far (a new round) is followed at once
  float leadSeconds = 0.45f;    // how far ahead of the player's motion the view runs
  float maxLead = 2.2f;         // metres
  float leadRate = 2.5f;        // per second, like followRate
  Color sky{0.58f, 0.78f, 0.93f, 1.0f};  // what shows where nothing is drawn
};

const CameraFraming& Camera();

}  // namespace heist::content
