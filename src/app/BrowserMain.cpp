// pocket-heist in a browser page: the URL query stands in for the command line.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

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

int main() {
  char* query = PageQuery();
  const std::string search = query ? query : "";
  std::free(query);
  heist::ParseResult parsed = heist::ParseCommandLine(heist::QueryArguments(search));
  // A negative code means the game should start. A help request ends with code 0 and an empty
  // error, hence the fallback text.
  if (parsed.exitCode >= 0) {
    heist::ShowPageFailure(parsed.error.empty() ? std::string("the page's address asks for nothing to play") : parsed.error);
    return parsed.exitCode;
  }
  return heist::RunInBrowser(parsed.options);
}
