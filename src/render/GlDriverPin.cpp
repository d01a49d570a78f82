/*
 * Finds the loaded libraries whose paths look like the GL driver's and marks them never to be
 * unloaded.
 */
#include "render/GlDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace heist {

void KeepGlDriverLoaded() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/dri/") != std::string::npos || name.find("libgallium") != std::string::npos ||
            name.find("libLLVM") != std::string::npos || name.find("libglapi") != std::string::npos)
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &paths);
  // RTLD_NOLOAD loads nothing new, it only reaches what is already there; RTLD_NODELETE does the
  // pinning, so the handle need not be kept.
  for (const std::string& p : paths) dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace heist
