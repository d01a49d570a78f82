#include "platform/services/BrowserStorage.h"

#include <emscripten/emscripten.h>

namespace heist {

bool BrowserStorageReady() {
  return EM_ASM_INT({ return Module.heistStorage && Module.heistStorage.ready ? 1 : 0; }) != 0;
}

void SyncBrowserStorage() {
  EM_ASM({
    if (Module.heistStorage) Module.heistStorage.sync();
  });
}

}  // namespace heist
