#pragma once
// The browser's profile storage: the folder kBrowserProfileFolder lives in memory and is copied
// to and from the browser's IndexedDB. The page script mounts it and loads it before the game's
// main() runs, so the settings store reads it as it would a desktop folder.
namespace heist {

inline constexpr const char* kBrowserProfileFolder = "/profile";

// The folder was loaded from IndexedDB; false when the browser refused it (private modes,
// storage blocked), and the game then plays with an in-memory profile.
bool BrowserStorageReady();

// Starts copying the folder to IndexedDB. At most one copy is in flight: asked again meanwhile,
// another follows once it is done. Nothing happens when the storage is not ready.
void SyncBrowserStorage();

}  // namespace heist
