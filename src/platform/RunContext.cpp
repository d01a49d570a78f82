/*
 * Finds the per-run slots through whichever engine is current.
 */
#include "platform/RunContext.h"

#include "platform/Engine.h"

namespace heist {

RunContext& RunContext::Current() { return Engine::Current().Context(); }

}  // namespace heist
