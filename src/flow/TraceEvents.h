/*
 * Describes each trace event as a plain struct with its own metadata: kName, kAbout and a Fields()
 * tuple that ties an output name and a description to a pointer to member. Generic code can
 * therefore walk an event's fields without knowing its type, and TraceSchema does so for the types
 * listed in All. A new event has to be added to All as well, or the schema leaves it out. Names in
 * Fields() are what scripts see, so renaming one changes the format even if the member keeps its
 * name.
 */
#pragma once
// Every event of the round trace and its fields, in one place. Producers emit these structs and
// listeners (sound, effects, the screenshot runner) read them back with ReadTrace<E>, so a field
// is named once, here; `pocket-heist --trace-schema FILE` writes the same list for scripts, and
// docs/trace.md describes it for people. A line also carries t, frame and step (TraceSink).
//
// The types are the producers' own (a stun's seconds are a float, a score an int): the lines are
// written exactly as they were before the events had types.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/PlatformTraceEvents.h"
#include "platform/core/TraceEvent.h"

namespace heist::traced {

// ---- the round -------------------------------------------------------------------------------

struct RoundStart {
  // GameManager emits this on the first running physics step, just before the clock is lowered for
  // the first time.
  static constexpr std::string_view kName = "round_start";
  static constexpr std::string_view kAbout = "the round begins: the start prompt was tapped";
  struct Rooms {
    // GameManager fills this by position as left, right, up. All three are ints, so reordering
    // them would still compile and silently swap the rooms.
    int left = -1, right = -1, up = -1;
    // A function rather than a constant, because a member function's body is compiled as if the
    // class were complete and may point at members declared anywhere in it.
    static constexpr auto Fields() {
      return std::tuple{TraceField{"left", &Rooms::left, "the room's index on that side, -1 for none"},
                        TraceField{"right", &Rooms::right, "likewise"}, TraceField{"up", &Rooms::up, "likewise"}};
    }
  };
  int level = 0;
  float round_time = 0.0f;
  std::vector<std::string> roster;
  // Empty means the scene has no hub; a hub that has no room on one side gives a present value
  // with -1 for that side.
  std::optional<Rooms> rooms;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"level", &RoundStart::level, "the level played"},
                      TraceField{"round_time", &RoundStart::round_time, "seconds on the clock"},
                      TraceField{"roster", &RoundStart::roster, "the collectors seated, in their authored order"},
                      TraceField{"rooms", &RoundStart::rooms, "the hub's rooms, null without a hub"}};
  }
};

// GameManager emits this for every round it ends, even one that pays nothing, and builds it by
// position, so the member order is part of its use.
struct RoundEnd {
  static constexpr std::string_view kName = "round_end";
  static constexpr std::string_view kAbout = "the round is over, before the pay and the end screens";
  struct Place {
    std::string name;
    int score = 0;
    static constexpr auto Fields() {
      return std::tuple{TraceField{"name", &Place::name, "the collector"},
                        TraceField{"score", &Place::score, "its points at the end"}};
    }
  };
  float timer = 0.0f;
  std::vector<Place> roster;
  // GameManager turns its placement 0 into null here. That covers a roster without the player and
  // a roster size outside 2 to 6, where it does not look for one.
  std::optional<int> placement;
  int payout = 0;
  // A loss can still carry coins: second of three gives payout 15 with lose. Only none goes with a
  // payout of 0.
  std::string result;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"timer", &RoundEnd::timer, "seconds left on the clock, 0 or below when it ran out"},
                      TraceField{"roster", &RoundEnd::roster, "the collectors, ranked"},
                      TraceField{"placement", &RoundEnd::placement, "the player's place from 1, null without one"},
                      TraceField{"payout", &RoundEnd::payout, "coins paid"},
                      TraceField{"result", &RoundEnd::result, "win, lose, or none when nothing is paid"}};
  }
};

struct Rank {
  static constexpr std::string_view kName = "rank";
  static constexpr std::string_view kAbout = "the ranking changed";
  std::vector<std::string> order;
  // GameManager sets this to the first name in order and emits no event for an empty roster, so
  // the two agree.
  std::string crowned;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"order", &Rank::order, "the collectors, first to last"},
                      TraceField{"crowned", &Rank::crowned, "the leader, who wears the crown"}};
  }
};

struct LevelEmpty {
  static constexpr std::string_view kName = "level_empty";
  static constexpr std::string_view kAbout = "no item is left in the rooms: the round ends early";
  // The event has no data of its own, but the empty tuple gives it the same shape as the others
  // for code that walks them.
  static constexpr auto Fields() { return std::tuple{}; }
};

// ---- points, items and fights ----------------------------------------------------------------

struct Score {
  static constexpr std::string_view kName = "score";
  static constexpr std::string_view kAbout = "a collector's points changed";
  std::string who;
  // Both totals are given but not the difference; a reader takes to minus from, so 7 to 4 is a
  // loss of 3.
  int from = 0, to = 0;
  std::string cause;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"who", &Score::who, "the collector"},
                      TraceField{"from", &Score::from, "points before"}, TraceField{"to", &Score::to, "points after"},
                      TraceField{"cause", &Score::cause,
                                 "item (one), pocket (a bag of a pocket's worth) or fight (a loss)"}};
  }
};

struct Pickup {
  static constexpr std::string_view kName = "pickup";
  static constexpr std::string_view kAbout = "an item was picked up and flies to its collector";
  // A missing collector is an empty string here, whereas Fight::loser and BotState::target use
  // null, so a reader has to test for absence differently.
  std::string item, who;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"item", &Pickup::item, "the item's object"},
                      TraceField{"who", &Pickup::who, "the collector it flies to, empty for none"}};
  }
};

struct Fight {
  static constexpr std::string_view kName = "fight";
  static constexpr std::string_view kAbout = "one side's handling of a contact between two collectors";
  std::string handler, other;
  int handler_score = 0, other_score = 0;
  // The state before the contact, while the stunned list below holds its result; the two should
  // not be merged.
  bool other_stunned = false;
  std::optional<std::string> loser;
  int lost = 0;
  std::vector<std::string> stunned;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"handler", &Fight::handler, "the side handling the contact"},
                      TraceField{"other", &Fight::other, "the side it met"},
                      TraceField{"handler_score", &Fight::handler_score, "the handler's points at the contact"},
                      TraceField{"other_score", &Fight::other_score, "the other's points at the contact"},
                      TraceField{"other_stunned", &Fight::other_stunned, "the other was stunned already"},
                      TraceField{"loser", &Fight::loser, "who lost points, null for nobody"},
                      TraceField{"lost", &Fight::lost, "points lost"},
                      TraceField{"stunned", &Fight::stunned, "who was stunned by it, in order"}};
  }
};

struct Drop {
  static constexpr std::string_view kName = "drop";
  static constexpr std::string_view kAbout = "a collector scatters what it lost";
  std::string who;
  // The first two count points and the last two count thrown objects. Since a bag holds several
  // points, bags plus singles need not equal scattered.
  int asked = 0, scattered = 0, bags = 0, singles = 0;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"who", &Drop::who, "the collector"}, TraceField{"asked", &Drop::asked, "points lost"},
                      TraceField{"scattered", &Drop::scattered, "points scattered, at most the cap"},
                      TraceField{"bags", &Drop::bags, "full bags thrown"},
                      TraceField{"singles", &Drop::singles, "single items thrown"}};
  }
};

struct Stun {
  static constexpr std::string_view kName = "stun";
  static constexpr std::string_view kAbout = "a character is stunned";
  std::string who;
  float seconds = 0.0f;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"who", &Stun::who, "the character"},
                      TraceField{"seconds", &Stun::seconds, "how long, in real seconds"}};
  }
};

struct BotState {
  static constexpr std::string_view kName = "bot_state";
  static constexpr std::string_view kAbout = "a bot's state or target changed";
  std::string who;
  // Written as a bare number, so renumbering the bot's states changes the meaning of the lines for
  // every script that reads them.
  int state = 0;
  std::string target_kind;
  // Read together with target_kind: null here belongs to the kind none.
  std::optional<std::string> target;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"who", &BotState::who, "the bot"},
                      TraceField{"state", &BotState::state, "its state's number"},
                      TraceField{"target_kind", &BotState::target_kind, "character, item or none"},
                      TraceField{"target", &BotState::target, "the target's object, null for none"}};
  }
};

struct Break {
  static constexpr std::string_view kName = "break";
  static constexpr std::string_view kAbout = "a container or a glass wall broke";
  std::string what, kind;
  // The braces zero the coordinates; without them a plain local Break would start with
  // indeterminate floats.
  std::array<float, 3> at{};
  static constexpr auto Fields() {
    return std::tuple{TraceField{"what", &Break::what, "the broken object"},
                      TraceField{"kind", &Break::kind, "container or glass"},
                      TraceField{"at", &Break::at, "where, x y z"}};
  }
};

// ---- coins and screens -----------------------------------------------------------------------

struct CoinsOwed {
  static constexpr std::string_view kName = "coins_owed";
  static constexpr std::string_view kAbout = "coins a claim still owes are paid at the scene's start";
  // One is a number of coins and the other the money they are worth together, so they differ as
  // soon as a coin carries more than 1.
  int coins = 0, amount = 0;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"coins", &CoinsOwed::coins, "coins still to arrive"},
                      TraceField{"amount", &CoinsOwed::amount, "money they carry"}};
  }
};

struct Coin {
  static constexpr std::string_view kName = "coin";
  static constexpr std::string_view kAbout = "a coin arrived in the purse";
  // The last three are totals after the coin has counted, so game_score can fall: at rank 0 a coin
  // that lifts the score from 19 to 20 meets the requirement, and GameManager resets the score to
  // 0 and raises the rank to 1.
  int amount = 0, money = 0, game_score = 0, rank = 0;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"amount", &Coin::amount, "money the coin carried"},
                      TraceField{"money", &Coin::money, "money after it"},
                      TraceField{"game_score", &Coin::game_score, "the game's score after it"},
                      TraceField{"rank", &Coin::rank, "the rank after it"}};
  }
};

struct Screen {
  static constexpr std::string_view kName = "screen";
  static constexpr std::string_view kAbout = "an end screen opened";
  // Uses the same words as RoundEnd::result, but a round with the result none opens no end screen
  // and so has no such line.
  std::string name;
  static constexpr auto Fields() { return std::tuple{TraceField{"name", &Screen::name, "win or lose"}}; }
};

struct Pause {
  static constexpr std::string_view kName = "pause";
  static constexpr std::string_view kAbout = "the game's hold changed";
  // The line gives the whole state and not which flag moved; a reader finds that by comparing it
  // with the previous pause line.
  bool paused = false, menu = false, settings = false;
  static constexpr auto Fields() {
    return std::tuple{TraceField{"paused", &Pause::paused, "the game is held"},
                      TraceField{"menu", &Pause::menu, "the pause menu is open"},
                      TraceField{"settings", &Pause::settings, "the settings are open"}};
  }
};

// Every event, in the order docs/trace.md and the schema list them.
using All = std::tuple<RoundStart, RoundEnd, Rank, LevelEmpty, Score, Pickup, Fight, Drop, Stun, BotState, Break,
                       CoinsOwed, Coin, Screen, Pause, Button, Setting, Analytics>;

}  // namespace heist::traced

namespace heist {

// The schema as --trace-schema writes it: the fields every line starts with, then each event.
inline nlohmann::ordered_json TraceSchema() {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  // The default-built events serve only for their types. Taking them by value keeps decltype free
  // of references, and the comma fold runs left to right, so the schema keeps the order of All.
  std::apply([&](auto... event) { (events.push_back(SchemaOf<decltype(event)>()), ...); }, traced::All{});
  // nlohmann::json makes an object of a braced list only when every element is a pair that starts
  // with a string: the outer list becomes an object, the four plain names an array.
  return {{"line", {"t", "frame", "step", "event"}}, {"events", std::move(events)}};
}

}  // namespace heist
