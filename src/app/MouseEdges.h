#pragma once
// The primary button as the runners feed it: its press and release edges of a frame are replayed
// in order, so a click quicker than a frame still reads as a tap.
#include "platform/input/InputAxes.h"

namespace heist {

inline void FeedMouseButton(InputAxes& input, bool& held, bool down, int presses, int releases) {
  bool state = held;
  if (!state && presses > 0) input.SetMouseButton(0, state = true);
  if (state && releases > 0) input.SetMouseButton(0, state = false);
  if (state != down) input.SetMouseButton(0, down);
  held = down;
}

}  // namespace heist
