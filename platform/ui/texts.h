// Screen texts: English message ids in the code, every other language in a compiled gettext
// catalogue <directory>/<language>/LC_MESSAGES/torvane.mo, built from po/<language>.po.
// xgettext finds the texts through the keywords tr, trc:1c,2, trn:1,2 and N_.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::ui {

// The language of the message ids: it needs no catalogue.
inline constexpr std::string_view kSourceLanguage = "en";

// Where the compiled catalogues are; the application root sets it from the host, tests from the
// build tree. Changing it forgets the catalogues read so far.
void setCatalogueDirectory(std::string directory);
// The languages with a catalogue there ("es", "pt_BR"…), sorted.
std::vector<std::string> catalogueLanguages();
// The name a language gives itself ("Español"), from its catalogue; English's is "English", and
// a catalogue that names no language is known by its code.
std::string languageName(std::string_view language);

// The language every text follows: the source language or one of catalogueLanguages(). It
// starts as the source language; setting it tells the listeners of language_change.h.
void setActiveLanguage(std::string_view language);
std::string activeLanguage();

// The text in the active language, UTF-8; the message id itself when there is no translation.
std::string tr(std::string_view msgid);
// The same for a text that reads differently in another language where it is used: `context`
// tells the uses apart ("remote file", "instance status"), as the catalogue does.
std::string trc(std::string_view context, std::string_view msgid);
// A text that counts n of something, in the form the active language's plural rule gives n;
// without a translation, singular for 1 and plural otherwise.
std::string trn(std::string_view singular, std::string_view plural, unsigned long n);

// The text with %1 … %9 replaced by the values, in one pass (a value that holds "%2" stays as it
// is), as Glib::ustring::compose does: "You have %1 active sessions".
std::string compose(std::string_view text, std::initializer_list<std::string_view> values);

// Marks a text for the catalogues where it is written; it is translated with tr() where shown.
constexpr const char* N_(const char* msgid) {
  return msgid;
}

}  // namespace torvane::ui
