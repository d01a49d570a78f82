#include "analytics/RewardAd.h"

#include "platform/RunContext.h"

namespace heist {

namespace {
struct Statics {
  Ref<RewardAd> instance;
};
}  // namespace

Ref<RewardAd> RewardAd::Instance() { return RunContext::Current().Get<Statics>().instance; }

void RewardAd::OnCreated() { RunContext::Current().Get<Statics>().instance = this; }

void RewardAd::ShowAd(const std::string&) {}

}  // namespace heist
