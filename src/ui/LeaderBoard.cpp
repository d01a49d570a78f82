/*
 * Fills the prepared rows from the entries, and clears them in two steps: each active row slides
 * itself out, then a routine deactivates it.
 */
#include "ui/LeaderBoard.h"

#include "flow/InstanceSlot.h"
#include "platform/core/SceneObject.h"
#include "ui/ShowRows.h"

namespace heist {

Ref<LeaderBoard> LeaderBoard::Instance() { return InstanceOf<LeaderBoard>(); }

void LeaderBoard::OnCreated() { InstanceOf<LeaderBoard>() = this; }

void LeaderBoard::Show(const std::vector<Entry>& entries) {
  ShowRows(_items, entries,
           [](LeaderBoardItem& row, const Entry& e, int place) { row.Initialize(e.first, e.second, place); });
}

void LeaderBoard::Close() {
  for (auto& row : _items)
    if (row->Object().ActiveSelf()) row->Close();
  StartRoutine(DisableItems());
}

Routine LeaderBoard::DisableItems() {
  // Hiding waits for the slides: place 3 waits 0.3 s and moves for 0.8 s, so it is out at 1.1 s.
  co_await WaitSeconds{2.0f};
  for (auto& row : _items)
    if (row->Object().ActiveSelf()) row->Object().SetActive(false);
}

void LeaderBoard::TestShow() {
  Show({{"Player", 3500}, {"Player 1", 2500}, {"Player 2", 3534}, {"Player 3", 3580}});
}

}  // namespace heist
