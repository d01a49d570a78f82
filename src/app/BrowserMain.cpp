// pocket-heist in a browser page: the URL query stands in for the command line.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/BrowserGame.h"
#include "app/CommandLine.h"
#include "app/UrlQuery.h"

// Copies the page's query string into a buffer from the program's own heap, with one byte more
// than its UTF-8 length for the terminator. The caller owns the buffer and frees it.
EM_JS(char*, PageQuery, (), {
  var text = location.search || "";
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});

namespace {
constexpr const char* kPrefix = "pocket-heist: ";
}

int main() {
  char* query = PageQuery();
  const std::string search = query ? query : "";
  std::free(query);
  heist::ParseResult parsed = heist::ParseCommandLine(heist::QueryArguments(search));
  heist::content::Tuning tuning;
  if (parsed.exitCode < 0) {
    if (auto error = heist::TuneFromQuery(search, tuning)) {
      parsed.error = *error;
      parsed.exitCode = 2;
    }
  }
  if (parsed.exitCode >= 0) {
    // The link's values are shown escaped (ShownValue), so a NUL or markup in them cuts nothing.
    std::string why = parsed.error.empty() ? std::string("it asks for nothing to play") : parsed.error;
    if (why.rfind(kPrefix, 0) == 0) why.erase(0, std::string_view(kPrefix).size());
    EM_ASM({ if (Module.heistBadLink) Module.heistBadLink(UTF8ToString($0)); }, why.c_str());
    return parsed.exitCode;
  }
  return heist::RunInBrowser(parsed.options);
}
