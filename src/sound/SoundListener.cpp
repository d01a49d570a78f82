/*
 * Turns trace events and the round timer into calls on the AudioService. StartStep loads one cue's
 * sound per call into sounds_ and, after the last, registers Hear as the observer. Hear chooses a
 * cue for each event and sends it through Play, PlayFrom, PlayAt or Jingle. EndFrame handles what
 * goes on over time: volumes, music, ducking and the count-down, steered by inRound_ and
 * lastTimer_, which Hear sets at the round's start. Refresh drops what belonged to the previous
 * scene when the engine's load count changes.
 */
#include "sound/SoundListener.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "flow/TraceEvents.h"
#include "flow/Utils.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "ui/PlayerSettings.h"

namespace heist {

namespace {

// Has to outlast a frame, about 0.017 s at 60 frames a second, so that EndFrame renews the duck
// before it runs out. It is also about how long the music stays low after the last paused frame.
constexpr double kPauseDuckSeconds = 0.1;  // renewed every paused frame

// Playback rate for a pitch shift: 0 semitones gives 1, 12 give 2 and -12 give 0.5.
float Rate(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

// The interface clock, as the mixer's: it runs on through a pause.
double Now() { return TicksToSeconds(Engine::Current().Time().InterfaceNow()); }

}  // namespace

SoundListener::~SoundListener() {
  // The observer's callback holds this object, so it must be withdrawn first; at shutdown the
  // engine may already be gone, and then there is nothing to withdraw from.
  if (observer_ && Engine::Exists()) Engine::Current().TraceOut().StopObserving(observer_);
}

void SoundListener::Start(const SoundSheet& sheet) {
  rendered_ = 0;
  while (!StartStep(sheet)) {
  }
}

bool SoundListener::StartStep(const SoundSheet& sheet) {
  Engine& engine = Engine::Current();
  if (rendered_ >= kCueCount) rendered_ = 0;  // started again
  if (rendered_ == 0) {
    audio_ = &engine.Service<AudioService>();
    mix_ = sheet.mix;
    audio_->SetHearing(mix_.hearing);
  }
  const auto i = static_cast<std::size_t>(rendered_++);
  sounds_[i] = audio_->Load(sheet.designs[i]);
  // Listening waits for the last sound, so that no event asks for a cue not yet loaded. A repeated
  // start keeps the observer it has, otherwise each event would be heard twice.
  if (rendered_ < kCueCount) return false;
  if (!observer_)
    observer_ = engine.TraceOut().Observe([this](std::string_view event, const Json& line) {
      // Runs inside the game's own step: nothing of the sound may stop it.
      try {
        Hear(event, line);
      } catch (const std::exception& e) {
        // Only the first failure is logged, as the same one could recur with every event.
        if (!failed_) Log::Warning("sound: cannot play for {}: {}", event, e.what());
        failed_ = true;
      }
    });
  return true;
}

float SoundListener::RunSemitones(int step) const {
  if (step < 0 || mix_.runSteps.empty()) return 0.0f;
  // Steps past the table hold its last entry: with the default eight steps, step 9 reads index 7,
  // 16 semitones.
  return mix_.runSteps[std::min(static_cast<std::size_t>(step), mix_.runSteps.size() - 1)];
}

// ---- what the game says ----------------------------------------------------------------------

void SoundListener::Hear(std::string_view event, const Json& line) {
  if (!audio_) return;
  if (const auto score = ReadTrace<traced::Score>(event, line)) {
    const std::string& cause = score->cause;
    // A fight's loss is the fight's sound.
    if (score->to <= score->from || (cause != "item" && cause != "pocket")) return;
    if (cause == "pocket") {
      PlayFrom(Cue::PocketItem, score->who);
      return;
    }
    const double now = Now();
    // A character's first pickup creates the entry; `fresh` keeps its zero time from being taken
    // for an earlier pickup.
    auto [run, fresh] = runs_.try_emplace(score->who);
    // With a gap of 0.6, pickups at 10.0, 10.5 and 11.2 seconds get steps 0, 1 and 0, since the
    // last came 0.7 after the one before.
    run->second.step = !fresh && now - run->second.last <= mix_.runGap ? run->second.step + 1 : 0;
    run->second.last = now;
    PlayFrom(Cue::ItemArrive, score->who, RunSemitones(run->second.step));
  } else if (const auto fight = ReadTrace<traced::Fight>(event, line)) {
    if (!fight->loser) {
      // Nobody lost: they only touched (a tie's stuns say the rest). Both sides report the same
      // touch, so a pair is heard once in a while.
      const std::string pair = std::min(fight->handler, fight->other) + "\n" + std::max(fight->handler, fight->other);
      const double now = Now();
      const auto last = lastBump_.find(pair);
      // A skipped bump leaves the stored time alone, so a lasting touch is still heard now and
      // then: with a gap of 0.3, touches at 1.0, 1.2 and 1.35 sound at 1.0 and 1.35.
      if (last != lastBump_.end() && now - last->second < mix_.bumpGap) return;
      lastBump_[pair] = now;
      const bool mine = fight->handler == playerName_ || fight->other == playerName_;
      PlayFrom(Cue::Bump, mine ? playerName_ : fight->handler);
      return;
    }
    const std::string& lost = *fight->loser;
    const std::string& winner = lost == fight->handler ? fight->other : fight->handler;
    // The player's own fights play unplaced, with a cue for each outcome; a fight between others
    // is placed at the loser.
    if (lost == playerName_) Play(Cue::Robbed);
    else if (winner == playerName_) Play(Cue::FightWon);
    else PlayFrom(Cue::Scuffle, lost);
  } else if (const auto stun = ReadTrace<traced::Stun>(event, line)) {
    PlayFrom(Cue::Stun, stun->who);
  } else if (const auto broken = ReadTrace<traced::Break>(event, line)) {
    const Cue cue = broken->kind == "glass" ? Cue::GlassShatter : Cue::ContainerBreak;
    PlayAt(cue, {broken->at[0], broken->at[1], broken->at[2]});
  } else if (ReadTrace<traced::Coin>(event, line)) {
    const float spread = mix_.coinSpread;
    Play(Cue::Coin, spread > 0.0f ? Random::Presentation().Range(-spread, spread) : 0.0f);
  } else if (const auto start = ReadTrace<traced::RoundStart>(event, line)) {
    inRound_ = true;
    // Gives EndFrame's first comparison of the round a starting value instead of one left from the
    // round before.
    lastTimer_ = start->round_time;  // the clock as the round starts
    Play(Cue::RoundStart);
  } else if (ReadTrace<traced::RoundEnd>(event, line)) {
    inRound_ = false;
    Play(Cue::RoundEnd);
  } else if (const auto screen = ReadTrace<traced::Screen>(event, line)) {
    if (screen->name == "win") Jingle(Cue::WinJingle);
    if (screen->name == "lose") Jingle(Cue::LoseJingle);
  } else if (ReadTrace<traced::Button>(event, line)) {
    Play(Cue::Tap);
  }
}

void SoundListener::Play(Cue cue, float semitones, double delay) {
  SoundPlay p;
  p.sound = SoundOf(cue);
  p.pitch = Rate(semitones);
  p.delay = delay;
  audio_->Play(p);
}

void SoundListener::PlayFrom(Cue cue, const std::string& who, float semitones) {
  // The player's own sounds, and those with no name to place, skip both the position and the
  // quieter level for others.
  if (who == playerName_ || who.empty()) {
    Play(cue, semitones);
    return;
  }
  SceneObject* o = Character(who);
  if (!o) return;  // gone already: nobody is there to hear
  SoundPlay p;
  p.sound = SoundOf(cue);
  p.gain = mix_.others;
  p.pitch = Rate(semitones);
  p.at = o->Position();
  audio_->Play(p);
}

void SoundListener::PlayAt(Cue cue, Vec3 at) {
  SoundPlay p;
  p.sound = SoundOf(cue);
  p.at = at;
  audio_->Play(p);
}

void SoundListener::Jingle(Cue cue) {
  Play(cue, 0.0f, mix_.jingleDelay);
  const SoundBuffer* b = audio_->Buffer(SoundOf(cue));
  // The music stays low through the wait and the jingle itself: a 2-second jingle after a
  // 0.35-second delay ducks it for 2.35 seconds. Without a buffer only the delay counts.
  audio_->Duck(mix_.jingleDelay + (b ? b->Seconds() : 0.0), mix_.duckLevel);
}

// ---- once a frame ----------------------------------------------------------------------------

SceneObject* SoundListener::Character(const std::string& name) {
  auto it = characters_.find(name);
  // An empty handle counts as a miss, so a character not found earlier is searched for again at
  // the next call.
  if (it != characters_.end() && it->second) return it->second.Get();
  Engine& engine = Engine::Current();
  if (!engine.HasScene()) return nullptr;
  SceneObject* o = engine.CurrentScene().FindByName(name);
  characters_[name] = o;
  return o;
}

void SoundListener::Refresh() {
  Engine& engine = Engine::Current();
  // Noted before the early return below, so that a load without a scene is not refreshed again
  // every frame. The clearing also precedes that return, leaving nothing of the old scene behind.
  load_ = engine.LoadsCompleted();
  characters_.clear();
  runs_.clear();
  lastBump_.clear();
  gm_ = nullptr;
  player_ = nullptr;
  playerName_.clear();
  inRound_ = false;  // a fresh level opens on its prompt
  if (!engine.HasScene()) return;
  Scene& scene = engine.CurrentScene();
  gm_ = scene.FindObjectOfType<GameManager>();
  if (SceneObject* p = scene.FindWithTag("Player")) {
    player_ = p;
    playerName_ = p->Name();
  }
}

void SoundListener::EndFrame() {
  if (!audio_) return;
  if (Engine::Current().LoadsCompleted() != load_) Refresh();
  // A setting switched off only brings the volume to 0; cues and music are still requested.
  audio_->SetVolume(SoundCategory::Effects, Utils::GetBoolSetting(kSoundEffectsOnKey, kPlayerSettingDefault) ? mix_.effects : 0.0f);
  audio_->SetVolume(SoundCategory::Music, Utils::GetBoolSetting(kMusicOnKey, kPlayerSettingDefault) ? mix_.music : 0.0f);
  if (player_) audio_->SetListener(player_->Position());
  audio_->PlayMusic(SoundOf(inRound_ ? Cue::RoundMusic : Cue::ScreensMusic));
  // Under the pause menu the music steps back, and comes up again once the game goes on.
  if (Engine::Current().Paused()) audio_->Duck(kPauseDuckSeconds, mix_.pauseLevel);

  // The count-down: one tick as each of the last whole seconds begins. A timer cut short (the
  // level cleared) jumps to its end without counting down.
  GameManager* gm = gm_.Get();
  if (!inRound_ || !gm || !gm->roundStarted) return;
  const float now = gm->timer;
  // A step under one second crosses at most one whole second, so at most one tick plays a frame.
  // From 3.01 to 2.99 the tick for 3 plays; landing on exactly 3.0 plays it then and not again in
  // the next frame, because lastTimer_ must lie above it.
  if (lastTimer_ - now < 1.0f)
    for (int s = mix_.tickSeconds; s >= 1; --s)
      if (lastTimer_ > static_cast<float>(s) && now <= static_cast<float>(s)) Play(s == 1 ? Cue::LastTick : Cue::Tick);
  lastTimer_ = now;
}

}  // namespace heist
