#include "app/HeadlessRunner.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "app/Autopilot.h"
#include "app/Invariants.h"
#include "app/GameSession.h"
#include "characters/Collector.h"
#include "content/Knobs.h"
#include "content/Level.h"
#include "content/Sounds.h"
#include "flow/GameManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "sound/SoundListener.h"
#include "platform/core/StoredKeys.h"

namespace heist {

namespace {


// Counts the physics steps in which the round ran (the timer counted down).
class RunningSteps final : public EngineService {
 public:
  void Watch(GameManager* gm) {
    gm_ = gm;
    steps_ = 0;
  }
  long long Steps() const { return steps_; }
  void PhysicsStep(float, std::vector<ContactEvent>&) override {
    // Called after the step's callbacks: the step that ends the round has cleared the flag.
    if (GameManager* gm = gm_.Get(); gm && gm->roundStarted) ++steps_;
  }

 private:
  Ref<GameManager> gm_;
  long long steps_ = 0;
};

struct RoundOutcome {
  bool ended = false;
  nlohmann::ordered_json roster = nlohmann::ordered_json::array();
  int placement = 0;  // 1-based; 0 when the player was not in the roster
  int payout = 0;
  std::string result = "none";
};

// The end of the round as the round manager decided it (not as the scores stand a few steps
// later, when items still in flight have landed).
RoundOutcome ReadOutcome(const GameManager& gm) {
  const GameManager::Outcome& end = gm.RoundOutcome();
  RoundOutcome o;
  o.ended = true;
  o.placement = end.placement;
  for (std::size_t i = 0; i < end.roster.size(); ++i)
    o.roster.push_back({{"name", end.roster[i].first},
                        {"score", end.roster[i].second},
                        {"player", static_cast<int>(i) + 1 == end.placement}});
  if (end.payout.found) {
    o.payout = end.payout.coins;
    o.result = end.payout.win ? "win" : "lose";
  }
  return o;
}

// The run's knobs as --tune sets them; the reason when the file is unreadable, is not JSON or
// names a bad knob or value.
std::optional<std::string> TuneRun(const Options& options, content::Tuning& tuning) {
  if (!options.tune) return std::nullopt;
  const std::string& file = *options.tune;
  std::ifstream in(file, std::ios::binary);
  if (!in) return "--tune: cannot read " + file;
  const auto overrides = nlohmann::ordered_json::parse(in, nullptr, false);
  if (overrides.is_discarded()) return "--tune: " + file + " is not JSON";
  if (auto error = tuning.Apply(overrides)) return "--tune " + file + ": " + *error;
  return std::nullopt;
}

bool StrictStop(Engine& engine, bool strict) {
  if (!strict || engine.Failures().Total() == 0) return false;
  const auto& first = engine.Failures().Entries().front();
  std::fprintf(stderr, "pocket-heist: --strict: failure in %s / %s / %s: %s\n", first.object.c_str(),
               first.component.c_str(), first.callback.c_str(), first.what.c_str());
  return true;
}

}  // namespace

int RunHeadless(const Options& options, std::ostream& out, const HeadlessHooks& hooks) {
  GameSession session(options);
  Engine& engine = session.engine;
  content::Tuning& tuning = engine.Context().Get<content::Tuning>();
  if (auto error = TuneRun(options, tuning)) {
    std::fprintf(stderr, "pocket-heist: %s\n", error->c_str());
    return 2;
  }
  if (options.knobs) {
    out << tuning.ToJson().dump(2) << '\n' << std::flush;
    return out ? 0 : 1;
  }
  // Information only when asked for: stderr carries the warnings and errors.
  engine.LogLines().SetStderrLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);
  if (options.log) {
    // Before the profile opens, so a line about its settings lands in the file too.
    OpenedFile log = OpenProfileFileForRewriting(*options.log);
    if (!log) {
      const std::string why = log.irregular ? "it is not a regular file"
                              : log.missing     ? "its folder does not exist"
                                                : log.error;
      std::fprintf(stderr, "pocket-heist: cannot open the log file %s: %s\n", options.log->c_str(), why.c_str());
      return 2;
    }
    engine.LogLines().WriteToFile(std::move(log.file), std::numeric_limits<std::uintmax_t>::max(), true);
  }
  RunningSteps* running = nullptr;
  InvariantChecker* invariants = nullptr;
  AnalyticsService* analytics = nullptr;
  SessionSetUp setUp;
  setUp.beforeLevel = [&](Engine& e) -> std::optional<std::string> {
    if (options.audio) {
      // Only a recording makes sound here: a headless run never opens the speakers.
      try {
        e.Service<AudioService>().RecordTo(*options.audio);
      } catch (const std::exception& error) {
        return error.what();
      }
      e.Service<SoundListener>().Start(GameSounds());
    }
    if (hooks.setUp) hooks.setUp(e);
    running = &e.Service<RunningSteps>();
    // The strict run (the soak) also checks the round's invariants after every physics step.
    if (options.strict) invariants = &e.Service<InvariantChecker>();
    analytics = &e.Service<AnalyticsService>();
    return std::nullopt;
  };
  if (auto error = PrepareSession(session, options, setUp)) {
    std::fprintf(stderr, "pocket-heist: %s\n", error->c_str());
    return 2;
  }


  bool summariesFailed = false;
  const int lastRound = options.firstRound + options.rounds - 1;
  for (int round = options.firstRound; round <= lastRound; ++round) {
    // Fresh each round: a replayed round starts from the same state. Its wobble has a stream of
    // its own, derived from the round's like the game's streams.
    constexpr std::uint64_t kAutopilotStream = 0x6175746f70696c6full;  // "autopilo"
    Autopilot autopilot(engine, AutopilotSkill::Named(options.skill),
                        RoundSeed(options.seed, round, RandomKind::Presentation) ^ kAutopilotStream);
    const std::int64_t load = engine.LoadsCompleted();
    const std::size_t marker = analytics->Marker();
    const double startedAt = engine.Time().RealtimeSinceStartup();
    GameManager* gm = engine.CurrentScene().FindObjectOfType<GameManager>();
    running->Watch(gm);
    const int level = gm ? gm->LVL() : engine.Settings().GetInt(kLVLKey, 1);
    bool watching = false;
    RoundOutcome outcome;

    while (engine.LoadsCompleted() == load) {
      if (engine.Time().RealtimeSinceStartup() - startedAt > hooks.roundLimitSeconds) {
        std::fprintf(stderr, "pocket-heist: round %d did not end within %g simulated seconds\n", round,
                     hooks.roundLimitSeconds);
        return 1;
      }
      autopilot.BeforeFrame();
      engine.RunFrame();
      if (StrictStop(engine, options.strict)) return 1;
      if (engine.LoadsCompleted() != load) break;
      if (invariants && !watching) {  // the level has started: its rooms are in place
        invariants->Watch(gm);
        watching = true;
      }
      if (gm && !outcome.ended && gm->RoundOutcome().ended) outcome = ReadOutcome(*gm);
    }

    SettingsStore& settings = engine.Settings();
    nlohmann::ordered_json line;
    line["round"] = round;
    line["level"] = level;
    line["seed"] = options.seed;
    // In ticks, so 680 steps read 13.6 and not the float product's 13.599999...
    line["duration"] = TicksToSeconds(running->Steps() * kFixedStepTicks);
    line["result"] = outcome.result;
    line["placement"] = outcome.placement;
    line["payout"] = outcome.payout;
    line["roster"] = outcome.roster;
    line["money"] = settings.GetInt(kMoneyKey, 0);
    line["rank"] = settings.GetInt(kGameRangKey, 0);
    line["game_score"] = settings.GetInt(kGameScoreKey, 0);
    line["next_level"] = settings.GetInt(kLVLKey, 1);
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const AnalyticsEvent& e : analytics->Since(marker)) events.push_back(e.ToJson());
    line["events"] = std::move(events);
    out << line.dump() << '\n' << std::flush;
    if (!out && !summariesFailed) {
      std::fprintf(stderr, "pocket-heist: cannot write the round summaries to stdout\n");
      summariesFailed = true;  // the rounds go on (their progress is saved); the exit says it
    }
    if (hooks.roundDone) hooks.roundDone(engine, line);
    // What a long run keeps per round is dropped once the round is summarised.
    analytics->ForgetReported();
    engine.LogLines().Clear();
  }
  if (invariants) invariants->Watch(nullptr);
  engine.Settings().Flush();
  // Progress the summaries printed but the profile never got fails the run, as a lost trace does.
  const bool saveFailed = engine.Settings().Dirty();
  if (saveFailed) {
    const auto file = engine.Settings().FilePath();
    std::fprintf(stderr, "pocket-heist: the profile could not be saved to %s\n",
                 file ? file->c_str() : "its folder");
  }
  // A recording that could not be written fails the run as a failed trace does: said once, exit 1.
  bool audioFailed = false;
  if (AudioService* audio = engine.FindService<AudioService>(); audio && !audio->FinishRecording()) {
    std::fprintf(stderr, "pocket-heist: cannot write %s\n", options.audio ? options.audio->c_str() : "the audio file");
    audioFailed = true;
  }
  return summariesFailed || audioFailed || saveFailed || engine.TraceOut().WriteFailed() ? 1 : 0;
}

}  // namespace heist
