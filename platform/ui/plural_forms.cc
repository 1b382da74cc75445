/*
 * Parses a catalogue's Plural-Forms line into a count of forms and an expression tree over n, then
 * evaluates the tree to pick a form for a count. parse finds the two fields with fieldOf, reads
 * the count, and hands the rule to Parser, a recursive descent parser that builds Node trees.
 * formOf evaluates the tree and maps any out-of-range result to form 0. The default rule, built by
 * hand, is English's n != 1.
 */
#include "platform/ui/plural_forms.h"

#include <cctype>
#include <charconv>
#include <iterator>

namespace torvane::ui {

// An operator with its operands, a number or n itself.
struct PluralForms::Node {
  enum class Kind { count, number, negation, binary, choice };
  Kind kind = Kind::count;
  unsigned long number = 0;
  // One of the spellings of the parser's operator table.
  std::string_view op;
  // first holds a negation's only operand or a binary's left side; second and third serve binaries
  // and choices.
  std::unique_ptr<const Node> first, second, third;

  unsigned long evaluate(unsigned long n) const {
    switch (kind) {
      case Kind::count:
        return n;
      case Kind::number:
        return number;
      case Kind::negation:
        return !first->evaluate(n);
      case Kind::choice:
        return first->evaluate(n) ? second->evaluate(n) : third->evaluate(n);
      case Kind::binary:
        break;
    }
    // Binary nodes fall through to here, with all arithmetic on unsigned long. For example, with
    // n=1 the English rule's 1 != 1 gives 0, form 0, and n=5 gives 1.
    const unsigned long a = first->evaluate(n);
    // Both sides of && and || are evaluated: the expression has no side effects.
    const unsigned long b = second->evaluate(n);
    if (op == "||") return a || b;
    if (op == "&&") return a && b;
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    // A rule that divides by zero counts it as form 0 rather than crashing.
    if (op == "/") return b == 0 ? 0 : a / b;
    // The only spelling left by this point is %, the last one in the operator table.
    return b == 0 ? 0 : a % b;
  }
};

namespace {

using Node = PluralForms::Node;
using NodePtr = std::unique_ptr<const Node>;

// Recursive descent over C's precedence levels, lowest first.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The whole text must be one expression: "n != 1 x" parses "n != 1" and then fails on the
  // leftover.
  NodePtr expressionToEnd() {
    NodePtr node = choice();
    skipBlanks();
    return node && at_ == text_.size() ? std::move(node) : nullptr;
  }

 private:
  // Right-associative, as in C: in "a ? b : c ? d : e" the else branch is parsed as another
  // choice, so it means a ? b : (c ? d : e).
  NodePtr choice() {
    NodePtr condition = binary(0);
    if (!condition || !take("?")) return condition;
    NodePtr yes = choice();
    if (!yes || !take(":")) return nullptr;
    NodePtr no = choice();
    if (!no) return nullptr;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::choice;
    node->first = std::move(condition);
    node->second = std::move(yes);
    node->third = std::move(no);
    return node;
  }

  // Levels of binary operators, loosest first; longer spellings before their prefixes.
  static constexpr std::string_view kLevels[][4] = {
      {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
  static constexpr std::size_t kLevelCount = std::size(kLevels);

  // Each level parses the next tighter level for its operands and folds same-level operators to
  // the left, so "n-1-1" becomes (n-1)-1; past the last level come the unary operators.
  NodePtr binary(std::size_t level) {
    if (level == kLevelCount) return unary();
    NodePtr left = binary(level + 1);
    while (left) {
      const std::string_view op = takeOperator(kLevels[level]);
      if (op.empty()) break;
      NodePtr right = binary(level + 1);
      if (!right) return nullptr;
      auto node = std::make_unique<Node>();
      node->kind = Node::Kind::binary;
      // The view points into the static table, which outlives every tree.
      node->op = op;
      node->first = std::move(left);
      node->second = std::move(right);
      left = std::move(node);
    }
    return left;
  }

  NodePtr unary() {
    skipBlanks();
    // "!=" is not a negation.
    if (at_ < text_.size() && text_[at_] == '!' && !text_.substr(at_).starts_with("!=")) {
      ++at_;
      NodePtr operand = unary();
      if (!operand) return nullptr;
      auto node = std::make_unique<Node>();
      node->kind = Node::Kind::negation;
      node->first = std::move(operand);
      return node;
    }
    return primary();
  }

  NodePtr primary() {
    skipBlanks();
    if (take("(")) {
      NodePtr inner = choice();
      return inner && take(")") ? std::move(inner) : nullptr;
    }
    // A default node is the count n.
    if (take("n")) return std::make_unique<Node>();
    if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      auto node = std::make_unique<Node>();
      node->kind = Node::Kind::number;
      const auto [end, error] =
          std::from_chars(text_.data() + at_, text_.data() + text_.size(), node->number);
      // A number with too many digits for unsigned long is an error, not a clipped number.
      if (error != std::errc()) return nullptr;
      at_ = static_cast<std::size_t>(end - text_.data());
      return node;
    }
    return nullptr;
  }

  std::string_view takeOperator(const std::string_view (&ops)[4]) {
    skipBlanks();
    for (const std::string_view op : ops) {
      if (op.empty()) break;
      if (!text_.substr(at_).starts_with(op)) continue;
      at_ += op.size();
      return op;
    }
    return {};
  }

  bool take(std::string_view token) {
    skipBlanks();
    if (!text_.substr(at_).starts_with(token)) return false;
    at_ += token.size();
    return true;
  }

  void skipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The value of "name=" up to the next ";", blanks around it removed.
std::optional<std::string_view> fieldOf(std::string_view line, std::string_view name) {
  // Tries each occurrence in turn: in "nplurals=2; plural=n != 1;" the search for "plural" first
  // hits inside "nplurals", which is skipped, and the next match gives "n != 1".
  for (std::size_t at = line.find(name); at != std::string_view::npos;
       at = line.find(name, at + 1)) {
    // Only a whole word: "plural=" must not match inside "nplurals=".
    if (at > 0 && std::isalpha(static_cast<unsigned char>(line[at - 1]))) continue;
    std::size_t value = at + name.size();
    while (value < line.size() && line[value] == ' ') ++value;
    if (value >= line.size() || line[value] != '=') continue;
    ++value;
    const std::size_t end = line.find(';', value);
    // With no ";" the value runs to the end of the line.
    std::string_view field = line.substr(value, end == std::string_view::npos ? end : end - value);
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) {
      field.remove_prefix(1);
    }
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) {
      field.remove_suffix(1);
    }
    return field;
  }
  return std::nullopt;
}

NodePtr englishRule() {
  auto rule = std::make_unique<Node>();
  rule->kind = Node::Kind::binary;
  // The string literal has static storage, as the view in op requires.
  rule->op = "!=";
  rule->first = std::make_unique<Node>();
  auto one = std::make_unique<Node>();
  one->kind = Node::Kind::number;
  one->number = 1;
  rule->second = std::move(one);
  return rule;
}

}  // namespace

PluralForms::PluralForms() : PluralForms(2, englishRule()) {}
PluralForms::PluralForms(unsigned long count, std::unique_ptr<const Node> rule)
    : count_(count), rule_(std::move(rule)) {}
PluralForms::~PluralForms() = default;
PluralForms::PluralForms(PluralForms&&) noexcept = default;
PluralForms& PluralForms::operator=(PluralForms&&) noexcept = default;

std::optional<PluralForms> PluralForms::parse(std::string_view line) {
  const std::optional<std::string_view> countText = fieldOf(line, "nplurals");
  const std::optional<std::string_view> ruleText = fieldOf(line, "plural");
  if (!countText || !ruleText) return std::nullopt;
  unsigned long count = 0;
  const auto [end, error] =
      std::from_chars(countText->data(), countText->data() + countText->size(), count);
  // The count must be the whole field and above zero: "2x" and "0" are both rejected.
  if (error != std::errc() || end != countText->data() + countText->size() || count == 0) {
    return std::nullopt;
  }
  NodePtr rule = Parser(*ruleText).expressionToEnd();
  if (!rule) return std::nullopt;
  return PluralForms(count, std::move(rule));
}

unsigned long PluralForms::formOf(unsigned long n) const {
  const unsigned long form = rule_->evaluate(n);
  // With nplurals=3, a rule yielding 3 or more falls back to form 0.
  return form < count_ ? form : 0;
}

}  // namespace torvane::ui
