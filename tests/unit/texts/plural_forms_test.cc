/*
 * Checks that PluralForms parses a gettext Plural-Forms value into a form count and an expression,
 * that formOf maps counts to form indices for common and tricky rules, that malformed values are
 * refused and that the default follows English.
 */
#include "platform/ui/plural_forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvane::ui {
namespace {

constexpr char kPolish[] =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr char kArabic[] =
    "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
    "n%100>=11 ? 4 : 5;";

// counts and forms are parallel: forms[i] is the expected form for counts[i].
struct RuleCase {
  const char* rule;
  std::vector<unsigned long> counts;
  std::vector<unsigned long> forms;
};

TEST(PluralFormsTest, RulesGiveEachCountItsForm) {
  // In the precedence case n=3 gives 3*2+1 == 7 and form 2; n=0 makes !n true, form 1; n=1 and n=2
  // leave both sides of || false, form 0. For Polish, 112 ends in 12 and takes form 2, while 122
  // takes form 1.
  const std::vector<RuleCase> cases{
      {"nplurals=2; plural=(n != 1);", {0, 1, 2, 21}, {1, 0, 1, 1}},
      {"nplurals=2; plural=n>1;", {0, 1, 2}, {0, 0, 1}},
      {"nplurals=1; plural=0;", {0, 1, 7}, {0, 0, 0}},
      {kPolish, {1, 2, 4, 5, 12, 14, 22, 25, 112, 122}, {0, 1, 1, 2, 2, 2, 1, 2, 2, 1}},
      {kArabic, {0, 1, 2, 3, 10, 11, 99, 100, 102, 103}, {0, 1, 2, 3, 3, 4, 4, 5, 5, 3}},
      // Precedence: * before +, + before comparison, && before ||, ! on its operand only.
      {"nplurals=3; plural=n*2+1==7 ? 2 : !n || n-1 && 0;", {3, 0, 1, 2}, {2, 1, 0, 0}},
      {"nplurals=2; plural = ( n / 0 ) + ( n % 0 ) ;", {5}, {0}},
      // A rule that points past the last form gives the first.
      {"nplurals=2; plural=n;", {0, 1, 2, 9}, {0, 1, 0, 0}},
  };
  // The rule dividing by zero still parses, and the test expects form 0 for n=5.
  for (const RuleCase& c : cases) {
    const std::optional<PluralForms> rule = PluralForms::parse(c.rule);
    ASSERT_TRUE(rule) << c.rule;
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      EXPECT_EQ(rule->formOf(c.counts[i]), c.forms[i]) << c.rule << " n=" << c.counts[i];
    }
  }
}

TEST(PluralFormsTest, TheFieldsAreFoundInAnyOrder) {
  // Fields swapped, with spaces around = and before the semicolons.
  const std::optional<PluralForms> rule = PluralForms::parse(" plural=(n != 1) ; nplurals = 2;");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->count(), 2u);
  EXPECT_EQ(rule->formOf(1), 0u);
  EXPECT_EQ(rule->formOf(3), 1u);
}

TEST(PluralFormsTest, MalformedRulesAreRefused) {
  // Each value lacks a field, has a zero or non-numeric count, or has a broken expression: an
  // unclosed parenthesis, a lone = or |, ? without :, an unknown variable or a trailing token.
  for (const char* line :
       {"", "nplurals=2;", "plural=n != 1;", "nplurals=0; plural=0;", "nplurals=x; plural=0;",
        "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n = 1;", "nplurals=2; plural=n ? 1;",
        "nplurals=2; plural=n | 1;", "nplurals=2; plural=m != 1;",
        "nplurals=2; plural=n != 1 1;"}) {
    EXPECT_FALSE(PluralForms::parse(line)) << line;
  }
}

TEST(PluralFormsTest, TheDefaultIsEnglishs) {
  // A default-constructed rule has two forms: 1 takes form 0, while 0 and 2 take form 1.
  const PluralForms english;
  EXPECT_EQ(english.count(), 2u);
  EXPECT_EQ(english.formOf(1), 0u);
  EXPECT_EQ(english.formOf(0), 1u);
  EXPECT_EQ(english.formOf(2), 1u);
}

}  // namespace
}  // namespace torvane::ui
