/*
 * Asks the page script's Module.heistStorage for its mode and loaded flag and tells it to sync; no
 * state is kept on the C++ side.
 */
#include "platform/services/BrowserStorage.h"

#include <emscripten/emscripten.h>

namespace heist {

BrowserProfileMode BrowserStorageMode() {
  // JavaScript hands back a number, so the two mappings must change together; a missing
  // heistStorage or an unknown mode gives 2, hence Refused.
  const int mode = EM_ASM_INT({
    var m = Module.heistStorage ? Module.heistStorage.mode : 'memory';
    return m === 'saved' ? 0 : m === 'link' ? 1 : m === 'elsewhere' ? 3 : m === 'lost' ? 4 : 2;
  });
  switch (mode) {
    case 0: return BrowserProfileMode::Saved;
    case 1: return BrowserProfileMode::OnTheSide;
    case 3: return BrowserProfileMode::Elsewhere;
    case 4: return BrowserProfileMode::Lost;
    default: return BrowserProfileMode::Refused;
  }
}

bool BrowserStorageReady() {
  return EM_ASM_INT({ return Module.heistStorage && Module.heistStorage.loaded ? 1 : 0; }) != 0;
}

void SyncBrowserStorage() {
  EM_ASM({
    if (Module.heistStorage) Module.heistStorage.sync();
  });
}

}  // namespace heist
