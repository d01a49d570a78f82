#pragma once
// The game's sounds: every effect, jingle and music loop as notes for the synthesizer, and the
// levels they are mixed at.
#include "sound/SoundSheet.h"

namespace heist {

SoundSheet GameSounds();

}  // namespace heist
