// The round trace: one JSON object per line, stamped with time, frame and step; off by default.
#include <gtest/gtest.h>

#include <sstream>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using TraceLines = EngineFixture;

TEST_F(TraceLines, OffByDefaultAndLinesCarryTimeFrameStepEventThenTheFieldsInOrder) {
  EXPECT_FALSE(Trace::On());
  Trace::Emit("ignored", {{"x", 1}});
  std::vector<std::string> lines;
  // Attaching a destination is what switches tracing on. The event emitted before it is not kept
  // and never shows up in the captured lines.
  engine->TraceOut().CaptureTo(&lines);
  EXPECT_TRUE(Trace::On());
  Build([&](Scene& s) {
    Record(s.CreateObject("Scorer")).then = [&](RecordingComponent&, std::string_view m) {
      if (m == "PhysicsStep") Trace::Emit("step_event", {{"who", "Player"}});
      if (m == "LateFrame") Trace::Emit("score", {{"who", "Bot"}, {"from", 3}, {"to", 1}, {"cause", "fight"}});
    };
  });
  RunFrames(2);
  // Frame 1 ends at 10000 ticks, short of the 12000 of a step, so it writes just the LateFrame
  // line. Frame 2 reaches 20000 and writes a step line, then a LateFrame line: three in all.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"t":0.016666666666666666,"frame":1,"step":0,"event":"score","who":"Bot","from":3,"to":1,"cause":"fight"})");
  // A line written inside a step carries the step's time, 0.02, not the 0.033 of the frame that
  // runs it.
  EXPECT_EQ(lines[1], R"({"t":0.02,"frame":2,"step":1,"event":"step_event","who":"Player"})");
  EXPECT_EQ(lines[2].substr(0, 41), R"({"t":0.03333333333333333,"frame":2,"step")");
}

TEST_F(TraceLines, AStreamGetsOneLinePerEventAndAnUnopenableFileThrows) {
  std::ostringstream out;
  engine->TraceOut().WriteTo(&out);
  Trace::Emit("a", {});
  Trace::Emit("b", {{"k", nullptr}});
  // Before the first frame all three stamps are 0. An event without fields ends after its name,
  // while a null field is still written out as null.
  EXPECT_EQ(out.str(), "{\"t\":0.0,\"frame\":0,\"step\":0,\"event\":\"a\"}\n"
                       "{\"t\":0.0,\"frame\":0,\"step\":0,\"event\":\"b\",\"k\":null}\n");
  engine->TraceOut().Close();
  EXPECT_FALSE(Trace::On());
  EXPECT_THROW(engine->TraceOut().OpenFile("/nonexistent-dir/trace.jsonl"), std::runtime_error);
}

TEST_F(TraceLines, ObserversSeeWholeLinesInOrderWithoutAFileAndTheirOwnEmitsAreNotObserved) {
  std::vector<std::string> seen;
  const auto first = engine->TraceOut().Observe([&](std::string_view event, const nlohmann::ordered_json& line) {
    seen.push_back("1:" + std::string(event) + ":" + line.dump());
    // Without this rule the observer would call itself without end. The echo is hidden from the
    // second observer too, which is why no "2:echo" appears below.
    Trace::Emit("echo", {});  // nested: not observed again
  });
  engine->TraceOut().Observe([&](std::string_view event, const nlohmann::ordered_json&) {
    seen.push_back("2:" + std::string(event));
  });
  EXPECT_TRUE(Trace::On());
  Trace::Emit("score", {{"who", "Bot"}});
  // The handle returned by Observe removes just that observer, so "stun" reaches the second one
  // alone.
  engine->TraceOut().StopObserving(first);
  Trace::Emit("stun", {});
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"(1:score:{"t":0.0,"frame":0,"step":0,"event":"score","who":"Bot"})", "2:score", "2:stun"}));
  engine->TraceOut().Close();
  // Close ends file, stream and capture output, but observers are removed through their handles,
  // and one is enough to keep tracing on.
  EXPECT_TRUE(Trace::On());  // the observer stays
}

}  // namespace
}  // namespace heist::test
