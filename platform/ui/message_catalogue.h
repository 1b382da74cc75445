// One language's compiled message catalogue: the binary ".mo" file that msgfmt writes from a
// ".po" file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/plural_forms.h"

namespace torvane::ui {

class MessageCatalogue {
 public:
  // The catalogue in the bytes of a ".mo" file (either byte order); nothing when they are not
  // one, or a string in them lies outside the file.
  static std::optional<MessageCatalogue> parse(std::string_view bytes);
  // The catalogue in a file; nothing when it cannot be read or is not one.
  static std::optional<MessageCatalogue> load(const std::string& path);

  // The translation of a text, or nothing when the catalogue has none. A text with a context is
  // looked up by context, "\x04" and text, as msgfmt stores it.
  const std::string* find(std::string_view msgid) const;
  // The form of a counted text that the catalogue's plural rule picks for n, or nothing.
  const std::string* findPlural(std::string_view singular, unsigned long n) const;
  // A field of the catalogue's header ("Language", "Plural-Forms"…), or nothing.
  std::optional<std::string> headerField(std::string_view name) const;

 private:
  MessageCatalogue() = default;

  // By msgid (a counted text by its singular): every form of the translation.
  std::map<std::string, std::vector<std::string>, std::less<>> translations_;
  std::string header_;
  PluralForms plural_;
};

}  // namespace torvane::ui
