/*
 * Each RewardAd enters itself on creation in the slot that Instance() reads.
 */
#include "analytics/RewardAd.h"

#include "flow/InstanceSlot.h"

namespace heist {

Ref<RewardAd> RewardAd::Instance() { return InstanceOf<RewardAd>(); }

void RewardAd::OnCreated() { InstanceOf<RewardAd>() = this; }

void RewardAd::ShowAd(const std::string&) {}

}  // namespace heist
