#include "app/UrlQuery.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

#include "app/CommandLine.h"
#include "content/Knobs.h"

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

// Calls `take(name, value)` for each pair of the query, in order, both decoded; a bare name
// has no value.
template <typename Take>
void ForEachPair(std::string_view search, Take take) {
  if (!search.empty() && search.front() == '?') search.remove_prefix(1);
  while (!search.empty()) {
    const std::size_t amp = search.find('&');
    const std::string_view pair = search.substr(0, amp);
    search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    take(Decode(pair.substr(0, eq)), eq == std::string_view::npos ? std::nullopt : std::optional(Decode(pair.substr(eq + 1))));
  }
}

}  // namespace

std::vector<std::string> QueryArguments(std::string_view search) {
  std::array<std::optional<std::string>, kAllowed.size()> values;  // nullopt: not given
  std::array<bool, kAllowed.size()> given{};
  ForEachPair(search, [&](const std::string& name, std::optional<std::string> value) {
    for (std::size_t k = 0; k < kAllowed.size(); ++k) {
      if (name != kAllowed[k].name) continue;
      given[k] = true;
      values[k] = std::move(value);
    }
  });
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

std::optional<std::string> TuneFromQuery(std::string_view search, content::Tuning& tuning) {
  bool given = false;
  std::string text;
  ForEachPair(search, [&](const std::string& name, std::optional<std::string> value) {
    if (name != "tune") return;
    given = true;
    text = value.value_or("");
  });
  if (!given) return std::nullopt;
  const auto overrides = nlohmann::ordered_json::parse(text, nullptr, false);
  if (overrides.is_discarded()) return "tune is not JSON: '" + ShownValue(text) + "'";
  if (auto error = tuning.Apply(overrides)) return "tune: " + ShownValue(*error);
  return std::nullopt;
}

}  // namespace heist
