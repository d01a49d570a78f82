/*
 * Decides whether the device counts as online: an override kept in the engine's context wins,
 * otherwise the system's interface list is scanned.
 */
#include "platform/services/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/core/Engine.h"
#include "platform/core/RunContext.h"

namespace heist {

bool AnyNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  // Stops at the first match; a running loopback alone leaves up false.
  for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

namespace {
struct ReachabilityOverride {
  std::optional<bool> value;
};
}  // namespace

namespace Reachability {

bool InternetReachable() {
  if (Engine::Exists()) {
    const auto& o = Engine::Current().Context().Get<ReachabilityOverride>();
    // The value is optional, so a pinned false is told apart from no override.
    if (o.value) return *o.value;
  }
  return AnyNetworkInterfaceUp();
}

void Override(std::optional<bool> reachable) {
  Engine::Current().Context().Get<ReachabilityOverride>().value = reachable;
}

}  // namespace Reachability

}  // namespace heist
