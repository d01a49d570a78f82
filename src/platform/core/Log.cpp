#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Engine.h"

namespace heist {

void LogSink::Write(std::string line) {
  if (file_) {
    if (!capped_) {
      std::string out = line + "\n";
      if (written_ + out.size() > maxBytes_) {
        out = fmt::format("the log stops here: it has reached its {} bytes\n", maxBytes_);
        capped_ = true;
      }
      if (WriteFully(file_.Get(), out)) {
        written_ += out.size();
      } else {
        file_.Close();
        WriteToStderr(line);
      }
    }
  } else {
    WriteToStderr(line);
  }
  lines_.push_back(std::move(line));
}

void LogSink::WriteToStderr(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void LogSink::WriteToFile(FileHandle file, std::uintmax_t maxBytes) {
  file_ = std::move(file);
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
