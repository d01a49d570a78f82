#include "platform/core/Handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace heist {

// Type names as people read them: demangled, without our own namespace.
std::string DemangledTypeName(const char* mangled) {
  int status = 0;
  char* raw = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && raw) ? raw : mangled;
  std::free(raw);
  const std::string ns = "heist::";
  for (auto at = name.find(ns); at != std::string::npos; at = name.find(ns, at)) name.erase(at, ns.size());
  return name;
}

}  // namespace heist
