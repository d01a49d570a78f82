/*
 * Sends each log line to the open file or else to stderr, and keeps it in memory whichever way it
 * went. While a file is open the stderr level is not consulted; only the warningsToStderr_ switch
 * copies lines there.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <string_view>

#include "platform/core/Engine.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

// The console at the line's level, once, under the game's name (stderr would reach it as a
// warning whatever the line says).
EM_JS(void, HeistConsoleLine, (int level, const char* line), {
  var text = 'pocket-heist: ' + UTF8ToString(line);
  if (level >= 2) console.error(text);
  else if (level == 1) console.warn(text);
  else console.info(text);
});
#endif

namespace heist {

void LogSink::Write(LogLevel level, std::string line) {
  if (file_) {
    if (warningsToStderr_ && level >= LogLevel::Warning) WriteToStderr(level, line);
    if (!capped_) {
      std::string out = line + "\n";
      // The newline counts: with a cap of 100 and 90 bytes written, a 9-character line still fits,
      // while a 10-character one is replaced by the notice.
      if (written_ + out.size() > maxBytes_) {
        out = fmt::format("the log stops here: it has reached its {} bytes\n", maxBytes_);
        capped_ = true;
      }
      if (WriteFully(file_.Get(), out)) {
        written_ += out.size();
      } else {
        file_.Close();
        // A line already copied to stderr above is not printed again; any other goes there
        // whatever its level, so the failed write does not lose it.
        if (!(warningsToStderr_ && level >= LogLevel::Warning)) WriteToStderr(level, line);
      }
    }
  } else if (level >= stderrFrom_) {
    WriteToStderr(level, line);
  }
  lines_.push_back(std::move(line));
}

void LogSink::WriteToStderr(LogLevel level, const std::string& line) {
#if defined(__EMSCRIPTEN__)
  // A line that names the game already is not named twice.
  constexpr std::string_view kName = "pocket-heist: ";
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  const std::string_view text = std::string_view(line).substr(line.rfind(kName, 0) == 0 ? kName.size() : 0);
  HeistConsoleLine(static_cast<int>(level), std::string(text).c_str());
#else
  (void)level;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
#endif
}

void LogSink::WriteToFile(FileHandle file, std::uintmax_t maxBytes, bool warningsToStderr) {
  file_ = std::move(file);
  warningsToStderr_ = warningsToStderr;
  maxBytes_ = maxBytes;
  written_ = 0;
  capped_ = false;
}

namespace Log {
LogSink& Sink() {
  if (Engine::Exists()) return Engine::Current().LogLines();
  static LogSink processWide;
  return processWide;
}
}  // namespace Log

}  // namespace heist
