#pragma once
// The browser's profile storage: the folder kBrowserProfileFolder lives in memory and is copied
// to and from the browser's IndexedDB. The page script loads it before the game's main() runs, so
// the settings store reads it as it would a desktop folder. One tab holds the profile at a time;
// a copy out never overwrites a newer stored one (web/module-pre.js).
namespace heist {

inline constexpr const char* kBrowserProfileFolder = "/profile";

// How this page keeps the profile.
enum class BrowserProfileMode {
  Saved,      // loaded, and copied out after each change
  OnTheSide,  // loaded, never copied out: a link that sets the level plays without touching progress
  Refused,    // the browser refused its storage (private modes, storage blocked): in memory only
  Elsewhere,  // another tab holds the profile
  Lost,       // another tab took it over, or stored a newer copy, while this one played
};
BrowserProfileMode BrowserStorageMode();

// The folder holds the stored profile (Saved or OnTheSide); otherwise the game plays with a fresh
// profile in memory.
bool BrowserStorageReady();

// Starts copying the folder to IndexedDB. At most one copy is in flight: asked again meanwhile,
// another follows once it is done. Nothing happens unless the mode is Saved.
void SyncBrowserStorage();

}  // namespace heist
