#pragma once
// The game in a browser page: the page's canvas and touches (BrowserPage), the profile in the
// browser's storage, and one frame per animation frame of the page. The browser's frame is a
// callback, so RunInBrowser installs it and returns; the game then lives as long as the page.
#include <string>

#include "app/CommandLine.h"

namespace heist {

// 0 once the frame callback runs; 1 when the page has no WebGL 2 or the renderer cannot start;
// 2 for options that cannot be used. Failures also reach the page's message (heistFail).
int RunInBrowser(const Options& options);

// Shows why the game cannot run, on the page and on the console.
void ShowPageFailure(const std::string& message);

}  // namespace heist
