#pragma once
// Every key the game keeps in the settings store, each named once here and used wherever it is
// read or written. The strings are the game's own and stored profiles hold them, so they never
// change ("GameRang" included); README.md's "What the game stores" says what each one holds.
namespace heist {

inline constexpr const char* kLVLKey = "LVL";                              // the level about to be played
inline constexpr const char* kMoneyKey = "money";                          // the wallet
inline constexpr const char* kGameScoreKey = "GameScore";                  // coins towards the next rank
inline constexpr const char* kGameRangKey = "GameRang";                    // the rank
inline constexpr const char* kRangProgressValueKey = "RangProgressValue";  // 0..1 towards the next rank
inline constexpr const char* kColorNumberKey = "ColorNumber";              // the hub's wall colour next load
inline constexpr const char* kLevelCounterKey = "LevelCounter";            // written by the template placer
inline constexpr const char* kCurrentLevelKey = "CurrentLevel";            // the level counters
inline constexpr const char* kLevelNumberKey = "LevelNumber";
inline constexpr const char* kPlayedLevelsCountKey = "playedLevelsCount";
inline constexpr const char* kLevelLoopKey = "LevelLoop";
inline constexpr const char* kSoundEffectsOnKey = "SoundEffectsOn";        // the player's switches
inline constexpr const char* kMusicOnKey = "MusicOn";
inline constexpr const char* kVibrationOnKey = "VibrationOn";
inline constexpr const char* kFirstRoundHintDoneKey = "FirstRoundHintDone";  // 1 once the player has dragged
inline constexpr const char* kCoinsOwedCountKey = "CoinsOwedCount";        // claimed coins still in the air
inline constexpr const char* kCoinsOwedAmountKey = "CoinsOwedAmount";      // and the money they carry

}  // namespace heist
