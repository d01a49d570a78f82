#include "app/UrlQuery.h"

#include <array>
#include <optional>

namespace heist {
namespace {

struct Allowed {
  std::string_view name;
  bool takesValue;
};
constexpr std::array kAllowed{Allowed{"seed", true}, Allowed{"level", true}, Allowed{"cheats", false}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;  // a stray '%' stays as it is, as browsers read it
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> QueryArguments(std::string_view search) {
  if (!search.empty() && search.front() == '?') search.remove_prefix(1);
  std::array<std::optional<std::string>, kAllowed.size()> values;  // nullopt: not given
  std::array<bool, kAllowed.size()> given{};
  while (!search.empty()) {
    const std::size_t amp = search.find('&');
    const std::string_view pair = search.substr(0, amp);
    search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    const std::string name = Decode(pair.substr(0, eq));
    for (std::size_t k = 0; k < kAllowed.size(); ++k) {
      if (name != kAllowed[k].name) continue;
      given[k] = true;
      values[k] = eq == std::string_view::npos ? std::nullopt : std::optional(Decode(pair.substr(eq + 1)));
    }
  }
  std::vector<std::string> args;
  for (std::size_t k = 0; k < kAllowed.size(); ++k) {
    if (!given[k]) continue;
    // A flag is on when named bare or with any value but "0" or "false".
    if (!kAllowed[k].takesValue && (values[k] == "0" || values[k] == "false")) continue;
    args.push_back("--" + std::string(kAllowed[k].name));
    // A value option given bare still passes an empty value, which the parser refuses.
    if (kAllowed[k].takesValue) args.push_back(values[k].value_or(""));
  }
  return args;
}

}  // namespace heist
