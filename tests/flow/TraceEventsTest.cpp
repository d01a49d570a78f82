// The trace's events: each written exactly as the game's lines have always been written, read
// back by listeners as written, and listed by the schema the scripts read with the fields its
// lines carry.
#include "flow/TraceEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace heist::test {
namespace {

using Json = nlohmann::ordered_json;

// Hides the event's type behind two functions, so that events of different types fit in one list
// and one loop can write and read them all.
struct Case {
  std::string_view event;
  std::function<void(TraceSink&)> emit;
  // Gives nullopt when the name passed in is not the name of this case's event.
  std::function<std::optional<Json>(std::string_view, const Json&)> readBack;  // as ToJson
  std::string line;
};

template <class E>
Case Of(E event, std::string line) {
  // The event is captured by value, because the functions are called long after this parameter has
  // gone.
  return {E::kName, [event](TraceSink& sink) { EmitTo(sink, event); },
          [](std::string_view name, const Json& json) -> std::optional<Json> {
            const std::optional<E> read = ReadTrace<E>(name, json);
            if (!read) return std::nullopt;
            return ToJson(*read);
          },
          std::move(line)};
}

// One line of each event, as real runs wrote them before the events had types.
std::vector<Case> Cases() {
  using namespace traced;
  // The start of each expected line. A sink that no engine drives stamps time, frame and step as
  // zero, and each row below adds the event's name, its fields and the closing brace.
  const std::string at = R"({"t":0.0,"frame":0,"step":0,"event":)";
  // Floats are written widened to double, so the expected text shows the widened digits: 58.7f
  // becomes 58.70000076293945 and -0.0001f becomes -9.999999747378752e-05. An empty optional is
  // written as null and an empty list as [], so a field is never left out of a line.
  return {
      Of(RoundStart{8, 60.0f, {"Player", "Pink"}, RoundStart::Rooms{0, 2, 0}},
         at + R"("round_start","level":8,"round_time":60.0,"roster":["Player","Pink"],"rooms":{"left":0,"right":2,"up":0}})"),
      Of(RoundStart{1, 25.0f, {"Player"}, std::nullopt},
         at + R"("round_start","level":1,"round_time":25.0,"roster":["Player"],"rooms":null})"),
      Of(RoundEnd{-0.0001f, {{"Orange", 110}, {"Player", 45}}, 2, 15, "lose"},
         at + R"("round_end","timer":-9.999999747378752e-05,"roster":[{"name":"Orange","score":110},{"name":"Player","score":45}],"placement":2,"payout":15,"result":"lose"})"),
      Of(RoundEnd{0.0f, {}, std::nullopt, 0, "none"},
         at + R"("round_end","timer":0.0,"roster":[],"placement":null,"payout":0,"result":"none"})"),
      Of(Rank{{"Orange", "Player"}, "Orange"}, at + R"("rank","order":["Orange","Player"],"crowned":"Orange"})"),
      Of(LevelEmpty{}, at + R"("level_empty"})"),
      Of(Score{"Orange", 0, 1, "item"}, at + R"("score","who":"Orange","from":0,"to":1,"cause":"item"})"),
      Of(Pickup{"Book", ""}, at + R"("pickup","item":"Book","who":""})"),
      Of(Fight{"Pink", "Purple", 0, 8, false, std::nullopt, 0, {}},
         at + R"("fight","handler":"Pink","other":"Purple","handler_score":0,"other_score":8,"other_stunned":false,"loser":null,"lost":0,"stunned":[]})"),
      Of(Fight{"Player", "Pink", 5, 2, true, "Pink", 2, {"Pink", "Player"}},
         at + R"("fight","handler":"Player","other":"Pink","handler_score":5,"other_score":2,"other_stunned":true,"loser":"Pink","lost":2,"stunned":["Pink","Player"]})"),
      Of(Drop{"Player", 12, 12, 2, 2}, at + R"("drop","who":"Player","asked":12,"scattered":12,"bags":2,"singles":2})"),
      Of(Stun{"Yellow", 3.5f}, at + R"("stun","who":"Yellow","seconds":3.5})"),
      Of(BotState{"Pink", 0, "item", "Comic"}, at + R"("bot_state","who":"Pink","state":0,"target_kind":"item","target":"Comic"})"),
      Of(BotState{"Pink", 2, "none", std::nullopt}, at + R"("bot_state","who":"Pink","state":2,"target_kind":"none","target":null})"),
      Of(Break{"Crate11", "container", {58.7f, 0.0f, 151.473f}},
         at + R"("break","what":"Crate11","kind":"container","at":[58.70000076293945,0.0,151.47300720214844]})"),
      Of(CoinsOwed{3, 40}, at + R"("coins_owed","coins":3,"amount":40})"),
      Of(Coin{1, 1, 1, 0}, at + R"("coin","amount":1,"money":1,"game_score":1,"rank":0})"),
      Of(Screen{"lose"}, at + R"("screen","name":"lose"})"),
      Of(Pause{true, true, false}, at + R"("pause","paused":true,"menu":true,"settings":false})"),
      Of(Button{"ClaimButton"}, at + R"("button","name":"ClaimButton"})"),
      Of(Setting{"LVL", 8}, at + R"("setting","key":"LVL","value":8})"),
      Of(Setting{"Volume", nullptr}, at + R"("setting","key":"Volume","value":null})"),
      Of(Analytics{"level_start", {{"level_number", 8}, {"level_name", "8_level"}}},
         at + R"("analytics","name":"level_start","params":{"level_number":8,"level_name":"8_level"}})"),
  };
}

// Strips the four keys that the sink puts on each line, leaving what the event itself contributed.
// The result can then be compared with ToJson of the event read back.
Json FieldsOf(const Json& line) {
  Json fields = Json::object();
  // An ordered_json keeps keys in the order they were added, so the copy keeps the line's field
  // order, which the schema test relies on.
  for (const auto& [key, value] : line.items())
    if (key != "t" && key != "frame" && key != "step" && key != "event") fields[key] = value;
  return fields;
}

TEST(TraceEvents, EachIsWrittenAsTheGameAlwaysWroteItAndReadsBackAsWritten) {
  for (const Case& c : Cases()) {
    // A new sink for each case, with its output captured in memory, so that one emit must give
    // exactly one line.
    TraceSink sink;
    std::vector<std::string> lines;
    sink.CaptureTo(&lines);
    c.emit(sink);
    ASSERT_EQ(lines.size(), 1u) << c.event;
    EXPECT_EQ(lines[0], c.line);
    const Json line = Json::parse(lines[0]);
    EXPECT_EQ(c.readBack(c.event, line), FieldsOf(line)) << c.line;
    // The same fields under another name must be refused: a reader decides by the name it is
    // given, not by whether the fields would fit.
    EXPECT_EQ(c.readBack("another_event", line), std::nullopt) << c.event;
  }
}

TEST(TraceEvents, TheSchemaListsEveryEventOnceWithTheFieldsItsLinesCarryInOrder) {
  const Json schema = TraceSchema();
  // A list of plain strings makes a JSON array here, so this compares the header keys and their
  // order.
  EXPECT_EQ(schema["line"], Json({"t", "frame", "step", "event"}));
  // The names found in the schema and the names found in Cases(), compared as sets at the end.
  std::set<std::string> listed, covered;
  for (const Json& e : schema["events"]) {
    EXPECT_TRUE(listed.insert(e["event"].get<std::string>()).second) << e["event"] << " twice";
    EXPECT_FALSE(e["about"].get<std::string>().empty()) << e["event"];
  }
  // Names are unique by the check above, so equal counts mean that the schema has as many events
  // as the tuple of event types.
  EXPECT_EQ(listed.size(), std::tuple_size_v<traced::All>);
  for (const Case& c : Cases()) {
    covered.insert(std::string(c.event));
    const Json line = Json::parse(c.line);
    const auto e = std::find_if(schema["events"].begin(), schema["events"].end(),
                                [&](const Json& s) { return s["event"] == c.event; });
    // Must stop the test on failure, because the iterator is dereferenced below.
    ASSERT_NE(e, schema["events"].end()) << c.event << " is not in the schema";
    std::vector<std::string> fields, written;
    for (const Json& f : (*e)["fields"]) fields.push_back(f["name"]);
    const Json carried = FieldsOf(line);
    for (const auto& [key, value] : carried.items()) written.push_back(key);
    // Vectors, not sets, so order counts: for "score" both must read who, from, to, cause.
    EXPECT_EQ(fields, written) << c.event;
  }
  // Equality works both ways. An event added to the schema without a row in Cases() is in listed
  // but not in covered, and fails here.
  EXPECT_EQ(covered, listed) << "every event has a line above";
  // An entry of the end's roster is an object whose fields the schema names too.
  const Json& roster = schema["events"][1]["fields"][1];
  // The lookup goes by position: field 1 follows the timer at 0. The name is asserted first, so
  // that a changed order stops the test before the nested type is read.
  ASSERT_EQ(roster["name"], "roster");
  EXPECT_EQ(roster["type"]["array_of"]["object"][0]["name"], "name");
  EXPECT_EQ(roster["type"]["array_of"]["object"][1]["name"], "score");
}

TEST(TraceEvents, AListenerGetsWhatALineHoldsAndTheDefaultsForWhatItLacks) {
  // Lines a listener may meet that no producer writes: a field missing, of another type, short.
  const auto score = ReadTrace<traced::Score>("score", Json::parse(R"({"who":"Bot","from":"3","to":2.5})"));
  ASSERT_TRUE(score);
  EXPECT_EQ(score->who, "Bot");
  EXPECT_EQ(score->from, 0);
  EXPECT_EQ(score->to, 0);
  EXPECT_EQ(score->cause, "");
  // An element of the wrong type becomes an empty string in its own place, so the list keeps its
  // length of two.
  const auto fight = ReadTrace<traced::Fight>("fight", Json::parse(R"({"loser":"Pink","stunned":["Pink",3]})"));
  ASSERT_TRUE(fight);
  EXPECT_EQ(fight->loser, "Pink");
  EXPECT_EQ(fight->stunned, (std::vector<std::string>{"Pink", ""}));
  EXPECT_EQ(ReadTrace<traced::Fight>("fight", Json::parse(R"({"loser":null})"))->loser, std::nullopt);
  // A position is read whole or not at all: [1,2] gives {0,0,0}, not {1,2,0}, and one text element
  // spoils all three. Whole numbers are accepted as floats.
  const auto broken = ReadTrace<traced::Break>("break", Json::parse(R"({"at":[1,2]})"));
  EXPECT_EQ(broken->at, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(ReadTrace<traced::Break>("break", Json::parse(R"({"at":[1,2,"3"]})"))->at, (std::array<float, 3>{}));
  EXPECT_EQ(ReadTrace<traced::Break>("break", Json::parse(R"({"at":[1,2,3]})"))->at, (std::array<float, 3>{1, 2, 3}));
  EXPECT_FLOAT_EQ(ReadTrace<traced::Stun>("stun", Json::parse(R"({"seconds":2})"))->seconds, 2.0f);
  // An object that is there but incomplete still counts as present. The missing "up" reads as -1,
  // which stays distinct from a real count of 0.
  const auto start = ReadTrace<traced::RoundStart>("round_start", Json::parse(R"({"rooms":{"left":4}})"));
  ASSERT_TRUE(start->rooms);
  EXPECT_EQ(start->rooms->left, 4);
  EXPECT_EQ(start->rooms->up, -1);
  // Even a value that is not an object gives an event with its defaults, as long as the name
  // matches.
  EXPECT_EQ(ReadTrace<traced::Screen>("screen", Json(nullptr))->name, "");
}

// The page people read: every event under its own heading, each field in a row of its table.
TEST(TraceEvents, TheDocsPageListsEveryEventAndField) {
  // The path starts from the source folder given by the build, so the test does not depend on the
  // directory it is run from.
  std::ifstream in(std::string(HEIST_SOURCE_DIR) + "/docs/trace.md");
  ASSERT_TRUE(in) << "docs/trace.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  // A std::function, because the lambda calls itself for nested objects. The prefix grows on the
  // way down, so a roster entry's score is looked up as "roster.score".
  std::function<void(const std::string&, const Json&, const std::string&, const std::string&)> rows =
      [&](const std::string& event, const Json& fields, const std::string& prefix, const std::string& section) {
        for (const Json& f : fields) {
          const std::string name = prefix + f["name"].get<std::string>();
          EXPECT_NE(section.find("| `" + name + "` |"), std::string::npos) << event << " " << name;
          Json type = f["type"];
          // Peels off "or_null" and "array_of" wrappers until a plain type name or an object
          // description is left. A list of objects takes one step, and its fields are then checked
          // by the recursive call.
          while (type.is_object() && !type.contains("object"))
            type = type.contains("or_null") ? type["or_null"] : type["array_of"];
          if (type.is_object()) rows(event, type["object"], name + ".", section);
        }
      };
  const Json schema = TraceSchema();
  for (const Json& e : schema["events"]) {
    const std::string event = e["event"];
    // The closing backtick and the newline make the match exact, so a longer event name that
    // starts the same way is not taken for this one.
    const std::size_t at = page.find("### `" + event + "`\n");
    ASSERT_NE(at, std::string::npos) << event << " has no heading";
    // The section ends at the next line that starts with '#', or at the end of the page for the
    // last event. Without this cut, a row in another event's table could satisfy the search.
    const std::size_t next = page.find("\n#", at + 1);
    rows(event, e["fields"], "", page.substr(at, next == std::string::npos ? std::string::npos : next - at));
  }
}

}  // namespace
}  // namespace heist::test
