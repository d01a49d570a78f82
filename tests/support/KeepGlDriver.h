#pragma once
// Call once a GL context exists: pins the GL driver's libraries (Mesa's DRI driver, LLVM, glapi)
// for the rest of the process. Mesa unloads its driver when the last display or window closes
// but keeps a few caches, which the leak checker then sees as lost; pinned, they stay reachable
// until exit, as they would in the game, which keeps its context to the end.
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace heist::testing {

inline void KeepGlDriverLoaded() {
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
  for (const std::string& p : paths) dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace heist::testing
