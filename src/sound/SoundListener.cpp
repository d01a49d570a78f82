#include "sound/SoundListener.h"

#include <algorithm>
#include <cmath>

#include "characters/Collector.h"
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

constexpr double kPauseDuckSeconds = 0.1;  // renewed every paused frame

float Rate(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

}  // namespace

SoundListener::~SoundListener() {
  if (observer_ && Engine::Exists()) Engine::Current().TraceOut().StopObserving(observer_);
}

void SoundListener::Start(const SoundSheet& sheet) {
  Engine& engine = Engine::Current();
  audio_ = &engine.Service<AudioService>();
  mix_ = sheet.mix;
  audio_->SetHearing(mix_.hearing);
  for (int i = 0; i < kCueCount; ++i) sounds_[static_cast<std::size_t>(i)] = audio_->Load(sheet.designs[static_cast<std::size_t>(i)]);
  if (!observer_)
    observer_ = engine.TraceOut().Observe([this](std::string_view event, const Json& line) {
      // Runs inside the game's own step: nothing of the sound may stop it.
      try {
        Hear(event, line);
      } catch (const std::exception& e) {
        if (!failed_) Log::Info("sound: cannot play for {}: {}", event, e.what());
        failed_ = true;
      }
    });
}

float SoundListener::ItemSemitones(int score, int pocket) const {
  if (pocket < 1 || score < 1 || mix_.itemSteps.empty()) return 0.0f;
  const int full = (score - 1) / pocket;   // pockets already full before this item
  const int place = (score - 1) % pocket;  // 0 for a pocket's first item
  const std::size_t steps = mix_.itemSteps.size();
  // A pocket bigger than the scale holds its top note.
  const float step = mix_.itemSteps[std::min(static_cast<std::size_t>(place), steps - 1)];
  return step + std::min(static_cast<float>(full) * mix_.pocketLift, mix_.pocketLiftMax);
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
    const Collector* c = nullptr;
    if (SceneObject* o = Character(score->who)) c = o->GetComponent<Collector>();
    PlayFrom(Cue::ItemArrive, score->who, ItemSemitones(score->to, c ? c->pocketsDevider : 1));
  } else if (const auto fight = ReadTrace<traced::Fight>(event, line)) {
    if (!fight->loser) return;  // nobody lost: the stuns say it
    const std::string& lost = *fight->loser;
    const std::string& winner = lost == fight->handler ? fight->other : fight->handler;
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
  audio_->Duck(mix_.jingleDelay + (b ? b->Seconds() : 0.0), mix_.duckLevel);
}

// ---- once a frame ----------------------------------------------------------------------------

SceneObject* SoundListener::Character(const std::string& name) {
  auto it = characters_.find(name);
  if (it != characters_.end() && it->second) return it->second.Get();
  Engine& engine = Engine::Current();
  if (!engine.HasScene()) return nullptr;
  SceneObject* o = engine.CurrentScene().FindByName(name);
  characters_[name] = o;
  return o;
}

void SoundListener::Refresh() {
  Engine& engine = Engine::Current();
  load_ = engine.LoadsCompleted();
  characters_.clear();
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
  audio_->SetVolume(SoundCategory::Effects, Utils::GetBoolSetting(kSoundEffectsOn, kPlayerSettingDefault) ? mix_.effects : 0.0f);
  audio_->SetVolume(SoundCategory::Music, Utils::GetBoolSetting(kMusicOn, kPlayerSettingDefault) ? mix_.music : 0.0f);
  if (player_) audio_->SetListener(player_->Position());
  audio_->PlayMusic(SoundOf(inRound_ ? Cue::RoundMusic : Cue::ScreensMusic));
  // Under the pause menu the music steps back, and comes up again once the game goes on.
  if (Engine::Current().Paused()) audio_->Duck(kPauseDuckSeconds, mix_.pauseLevel);

  // The count-down: one tick as each of the last whole seconds begins. A timer cut short (the
  // level cleared) jumps to its end without counting down.
  GameManager* gm = gm_.Get();
  if (!inRound_ || !gm || !gm->roundStarted) return;
  const float now = gm->timer;
  if (lastTimer_ - now < 1.0f)
    for (int s = mix_.tickSeconds; s >= 1; --s)
      if (lastTimer_ > static_cast<float>(s) && now <= static_cast<float>(s)) Play(s == 1 ? Cue::LastTick : Cue::Tick);
  lastTimer_ = now;
}

}  // namespace heist
