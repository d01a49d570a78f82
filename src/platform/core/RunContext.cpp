/*
 * Reaches the run's shared slots through the current engine.
 */
#include "platform/core/RunContext.h"

#include "platform/core/Engine.h"

namespace heist {

RunContext& RunContext::Current() { return Engine::Current().Context(); }

}  // namespace heist
