#include "ui/LeaderBoard.h"

#include "flow/InstanceSlot.h"
#include "platform/SceneObject.h"

namespace heist {

Ref<LeaderBoard> LeaderBoard::Instance() { return InstanceOf<LeaderBoard>(); }

void LeaderBoard::OnCreated() { InstanceOf<LeaderBoard>() = this; }

void LeaderBoard::Show(const std::vector<Entry>& entries) {
  const long long n = static_cast<long long>(entries.size());
  for (long long i = n; i < static_cast<long long>(_items.size()); ++i) At(_items, i, "_items")->Object().SetActive(false);
  for (long long i = 0; i < n; ++i) {
    LeaderBoardItem& row = *At(_items, i, "_items");
    row.Object().SetActive(true);
    const Entry& e = entries[static_cast<std::size_t>(i)];
    row.Initialize(e.first, e.second, static_cast<int>(i));
  }
}

void LeaderBoard::Close() {
  for (auto& row : _items)
    if (row->Object().ActiveSelf()) row->Close();
  StartRoutine(DisableItems());
}

Routine LeaderBoard::DisableItems() {
  co_await WaitSeconds{2.0f};
  for (auto& row : _items)
    if (row->Object().ActiveSelf()) row->Object().SetActive(false);
}

void LeaderBoard::TestShow() {
  Show({{"Player", 3500}, {"Player 1", 2500}, {"Player 2", 3534}, {"Player 3", 3580}});
}

}  // namespace heist
