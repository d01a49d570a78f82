// pocket-heist: the windowed game, or --headless for the autopilot runner.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "flow/TraceEvents.h"
#ifdef HEIST_HAS_RENDER
#include "app/WindowedGame.h"
#endif

namespace {

// The schema scripts read the trace's names from; the build writes it beside the binary.
int WriteTraceSchema(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  // A failed open skips the write but leaves the stream failed, so the test after close() reports
  // it together with write errors.
  if (out) out << heist::TraceSchema().dump(1) << '\n';
  // Closing flushes the buffered text, so a full disk shows in the stream state tested next;
  // testing before the close could report success for a truncated schema.
  out.close();
  if (out) return 0;
  std::fprintf(stderr, "pocket-heist: cannot write the trace schema to %s\n", path.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  heist::ParseResult parsed = heist::ParseCommandLine(args);
  // Zero or more means parsing already settled the run and that number is the exit status; a
  // negative value lets the game start.
  if (parsed.exitCode >= 0) {
    if (!parsed.output.empty()) std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return parsed.exitCode;
  }
  const heist::Options& options = parsed.options;
  if (options.traceSchema) return WriteTraceSchema(*options.traceSchema);
  if (options.headless) return heist::RunHeadless(options, std::cout);
#ifdef HEIST_HAS_RENDER
  heist::WindowedHooks window;
  if (options.size) {
    window.width = options.size->width;
    window.height = options.size->height;
  }
  // The requested size has been copied by now, so it applies to the picture as well as to the
  // window.
  if (options.screenshot) return heist::TakeScreenshot(options, window.width, window.height);
  return heist::RunWindowed(options, window);
#else
  std::fprintf(stderr, "pocket-heist: this build has no window; run with --headless\n");
  return 2;
#endif
}
