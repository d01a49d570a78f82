#pragma once
// The game in a browser page: the page's canvas and touches (BrowserPage), the profile in the
// browser's storage, and one frame per animation frame of the page. The browser's frame is a
// callback, so RunInBrowser installs it and returns; the game then lives as long as the page.
// Its first frames start the game a step each (renderer, level, sounds), so the page's loading
// screen stays drawn and the page answers meanwhile; the page hears of each (heistStartup).
#include <string>

#include "app/CommandLine.h"
#include "content/Knobs.h"

namespace heist {

// 0 once the frame callback runs; 1 when the page has no WebGL 2. A renderer that cannot start
// and options that cannot be used fail in the start-up's frames. Failures reach the page's
// message (heistFail). `tuning` is the link's (see TuneFromQuery); the defaults play as authored.
int RunInBrowser(const Options& options, const content::Tuning& tuning = {});

// Shows why the game cannot run, on the page and on the console.
void ShowPageFailure(const std::string& message);

}  // namespace heist
