#include "shell/log.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeForLog, KeepsPrintableTextAsItIs) {
  for (const std::string text : {"https://example.com/a?q=1#x", "réplica ¿qué? ✓ 键", "a b;c|d",
                                 "nbsp\u00A0and ideographic\u3000space"}) {
    EXPECT_EQ(shell::EscapeForLog(text), text);
  }
}

TEST(EscapeForLog, EscapesWhatCouldSplitOrReorderTheLine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tcr\rlf\n", "tab\\x09cr\\x0Dlf\\x0A"},
      {"esc\x1B[31m del\x7F", "esc\\x1B[31m del\\x7F"},
      {"c1 \u0085 \u009B", "c1 \\u0085 \\u009B"},
      {"ls\u2028ps\u2029", "ls\\u2028ps\\u2029"},
      {"\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee", "\\u202Aa\\u202Bb\\u202Cc\\u202Dd\\u202Ee"},
      {"iso\u2066x\u2069 mark\u200F zw\u200B bom\uFEFF",
       "iso\\u2066x\\u2069 mark\\u200F zw\\u200B bom\\uFEFF"},
      {"bad \xC3( lone \xFF cut \xE2\x80", "bad \\xC3( lone \\xFF cut \\xE2\\x80"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::EscapeForLog(c.in), c.out) << testing::PrintToString(c.in);
  }
}

}  // namespace
