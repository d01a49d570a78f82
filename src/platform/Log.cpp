/*
 * Writes each line to stderr before moving it into memory, in the running engine's sink or else a
 * process-wide one.
 */
#include "platform/Log.h"

#include <cstdio>

#include "platform/Engine.h"

namespace heist {

void LogSink::Write(std::string line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  lines_.push_back(std::move(line));
}

namespace Log {
LogSink& Sink() {
  if (Engine::Exists()) return Engine::Current().LogLines();
  static LogSink processWide;
  return processWide;
}
}  // namespace Log

}  // namespace heist
