#pragma once
// Call once a GL context exists: pins the GL driver's libraries (Mesa's DRI driver, LLVM, glapi)
// for the rest of the process. Mesa unloads its driver when the last display or window closes
// but keeps a few caches, which the leak checker then sees as lost; pinned, they stay reachable
// until exit, as they would if the context lived to the end.
namespace heist {
void KeepGlDriverLoaded();
}
