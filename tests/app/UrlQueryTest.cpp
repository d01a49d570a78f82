#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/UrlQuery.h"
#include "content/Knobs.h"

namespace heist {
namespace {

using Args = std::vector<std::string>;

TEST(UrlQuery, GivesTheAllowedOptionsAsArguments) {
  struct Case {
    const char* search;
    Args args;
  };
  // The output order is fixed as seed, level, cheats, whatever the order in the query. In the
  // decoded case %65 is 'e' and %34%32 is "42", so the pair reads seed=42.
  const Case cases[] = {
      {"", {}},
      {"?", {}},
      {"?seed=7", {"--seed", "7"}},
      {"seed=7&level=3", {"--seed", "7", "--level", "3"}},
      {"?level=3&seed=7", {"--seed", "7", "--level", "3"}},
      {"?seed=1&seed=9", {"--seed", "9"}},             // the last one counts
      {"?se%65d=%34%32", {"--seed", "42"}},             // names and values decoded
      {"?level=2%", {"--level", "2%"}},                 // a stray '%' kept
      {"?level=%zz", {"--level", "%zz"}},
      {"?level", {"--level", ""}},                      // bare: an empty value, refused later
      {"?seed=1+2", {"--seed", "1 2"}},
      {"?cheats", {"--cheats"}},
      {"?cheats=1&level=2", {"--level", "2", "--cheats"}},
      {"?cheats=0", {}},
      {"?cheats=false", {}},
      {"?cheats=1&cheats=0", {}},
      {"?&&seed=4&", {"--seed", "4"}},
      // Paths and runs a link must not choose.
      {"?profile=/tmp/x&trace=/etc/passwd&headless&screenshot=a.png&strict", {}},
      {"?--seed=3", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryArguments(c.search), c.args) << c.search;
}

TEST(UrlQuery, ArgumentsParseLikeTheCommandLine) {
  ParseResult ok = ParseCommandLine(QueryArguments("?seed=12&level=4&cheats"));
  // An exit code of -1 means the arguments were accepted and the program should go on; a refusal
  // gives 2, as in the loop below.
  ASSERT_EQ(ok.exitCode, -1) << ok.error;
  EXPECT_EQ(ok.options.seed, 12u);
  EXPECT_EQ(ok.options.level, 4);
  EXPECT_TRUE(ok.options.cheats);
  EXPECT_FALSE(ok.options.headless);
  EXPECT_FALSE(ParseCommandLine(QueryArguments("?seed=12")).options.cheats);
  // "1+2" arrives here as "1 2", since the plus is decoded to a space, and is not a valid seed.
  for (const char* bad : {"?level=0", "?level", "?seed=-1", "?seed=1+2"})
    EXPECT_EQ(ParseCommandLine(QueryArguments(bad)).exitCode, 2) << bad;
}

TEST(UrlQuery, ABadLinksTextIsShownWhole) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"--level: 3x is not a number", "--level: 3x is not a number"},
      {std::string("3\0tail", 6), "3\\x00tail"},  // a NUL no longer ends the message
      {"a\nb\x7f", "a\\x0ab\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"\xc3\xa9", "\\xc3\\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownValue(c.text), c.shown) << c.shown;
  // The NUL that ?level=3%00 decodes to reaches the message, and what follows it too.
  const ParseResult parsed = ParseCommandLine(QueryArguments("?level=3%00x"));
  ASSERT_EQ(parsed.exitCode, 2);
  EXPECT_NE(parsed.error.find("not '3\\x00x'"), std::string::npos) << parsed.error;
}

// A tuning link sets every knob it names or none; what it got wrong is shown escaped.
TEST(UrlQuery, ATuningLinkSetsItsKnobsOrSaysWhy) {
  const content::Tuning defaults;
  const double pink = defaults.Value("speed.Pink");
  struct Case {
    const char* search;
    double pinkAfter;           // the link's value, when it takes
    const char* reason;         // part of the reason, when it does not; "" when it takes
  };
  const Case cases[] = {
      {"?seed=3", pink, ""},                                              // no tune: untouched
      {"?tune=%7B%7D", pink, ""},                                         // {}
      {"?tune=%7B%22speed.Pink%22%3A2.8%7D&level=2", 2.8, ""},
      {"?tune={\"speed.Pink\":1.9}&tune={\"speed.Pink\":3}", 3.0, ""},   // the last one counts
      {"?tune", pink, "tune is not JSON: ''"},
      {"?tune=%7B%22speed.Pink%22%3A", pink, "tune is not JSON: '{\"speed.Pink\":'"},
      {"?tune=[1]", pink, "one JSON object"},
      {"?tune={\"speed.Pink\":2.8,\"speed.Nobody\":1}", pink, "'speed.Nobody' is not a knob"},
      {"?tune={\"speed.Pink\":99}", pink, "takes"},
      {"?tune={\"speed.Pink\":\"fast\"}", pink, "takes a number"},
      {"?tune={\"a%00%3Cb%3E\":1}", pink, "tune is not JSON: '{\"a\\x00<b>\":1}'"},  // escaped
      {"?tune={\"%C3%A9\":1}", pink, "'\\xc3\\xa9' is not a knob"},
  };
  for (const Case& c : cases) {
    content::Tuning tuning;
    const std::optional<std::string> error = TuneFromQuery(c.search, tuning);
    EXPECT_EQ(tuning.Value("speed.Pink"), c.pinkAfter) << c.search;
    if (*c.reason == '\0') {
      EXPECT_FALSE(error) << c.search << ": " << error.value_or("");
    } else {
      ASSERT_TRUE(error) << c.search;
      EXPECT_NE(error->find(c.reason), std::string::npos) << c.search << ": " << *error;
    }
  }
}

}  // namespace
}  // namespace heist
