#pragma once
// Internet reachability of the device, as the analytics connection check reads it: reachable when
// some network interface other than loopback is up and running (Wi-Fi, Ethernet or mobile data).
// Tests and the headless run can pin the answer.
#include <optional>

namespace heist {

// The interfaces as the system lists them now (getifaddrs: IFF_UP and IFF_RUNNING, not
// IFF_LOOPBACK); false if they cannot be listed.
bool AnyNetworkInterfaceUp();

namespace Reachability {
// The override when one is set, else AnyNetworkInterfaceUp().
bool InternetReachable();
// Pins the answer (std::nullopt: ask the system again). Lives in the run's context.
void Override(std::optional<bool> reachable);
}  // namespace Reachability

}  // namespace heist
