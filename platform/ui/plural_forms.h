// The plural rule of a message catalogue, from its "Plural-Forms" header line, e.g.
// "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);".
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace torvane::ui {

class PluralForms {
 public:
  // English's rule: one form for 1, the other for every other count.
  PluralForms();
  ~PluralForms();
  PluralForms(PluralForms&&) noexcept;
  PluralForms& operator=(PluralForms&&) noexcept;

  // The rule of a header line; nothing when the line is not a well-formed rule. The expression
  // is C's integer arithmetic over n: ?:, ||, &&, == != < > <= >=, + - * / %, ! and brackets.
  static std::optional<PluralForms> parse(std::string_view line);

  unsigned long count() const { return count_; }
  // The form a count takes; a rule that points past the last form gives the first.
  unsigned long formOf(unsigned long n) const;

  struct Node;

 private:
  PluralForms(unsigned long count, std::unique_ptr<const Node> rule);

  unsigned long count_;
  std::unique_ptr<const Node> rule_;
};

}  // namespace torvane::ui
