/*
 * Keeps the active language and the loaded gettext catalogues in one mutex-guarded Texts object
 * and translates through it. Catalogues are read lazily per language and cached, failures
 * included, until the directory changes. setActiveLanguage() swaps the active catalogue and then
 * emits signalLanguageChanged(). The tr functions copy the active catalogue's shared pointer under
 * the lock and look up outside it, so a language switch during a lookup does not free the
 * catalogue in use.
 */
#include "platform/ui/texts.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ui/language_change.h"
#include "platform/ui/message_catalogue.h"

namespace torvane::ui {
namespace {

constexpr std::string_view kDomainFile = "torvane.mo";

// Marks a text and its context for the catalogues.
constexpr std::string_view NC_(std::string_view, std::string_view msgid) {
  return msgid;
}

constexpr std::string_view kOwnNameContext = "language name";
// TRANSLATORS: the name of your language in your language ("Español"); the language choice in
// the settings shows it.
constexpr std::string_view kOwnName = NC_("language name", "English");

using CataloguePtr = std::shared_ptr<const MessageCatalogue>;

struct Texts {
  std::mutex mutex;
  std::string directory;
  std::string active{kSourceLanguage};
  CataloguePtr activeCatalogue;
  // Every catalogue read so far, by language; nullptr for one that could not be read.
  std::map<std::string, CataloguePtr, std::less<>> read;
};

Texts& texts() {
  // Never deleted, so calls made during static destruction still find it.
  static auto* state = new Texts();
  return *state;
}

std::string cataloguePath(const std::string& directory, std::string_view language) {
  return (std::filesystem::path(directory) / std::string(language) / "LC_MESSAGES" /
          std::string(kDomainFile))
      .string();
}

// With the mutex held.
CataloguePtr catalogueOf(Texts& state, std::string_view language) {
  // The source language needs no file; it returns null without touching the cache.
  if (language == kSourceLanguage) return nullptr;
  const auto known = state.read.find(language);
  if (known != state.read.end()) return known->second;
  CataloguePtr catalogue;
  const std::string path = cataloguePath(state.directory, language);
  if (std::optional<MessageCatalogue> loaded = MessageCatalogue::load(path)) {
    catalogue = std::make_shared<const MessageCatalogue>(std::move(*loaded));
  } else if (!state.directory.empty() && g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    g_warning("The message catalogue %s is not one; its texts show in English", path.c_str());
  }
  state.read.emplace(std::string(language), catalogue);
  return catalogue;
}

CataloguePtr activeCatalogue() {
  Texts& state = texts();
  std::lock_guard lock(state.mutex);
  return state.activeCatalogue;
}

}  // namespace

void setCatalogueDirectory(std::string directory) {
  Texts& state = texts();
  std::lock_guard lock(state.mutex);
  state.directory = std::move(directory);
  state.read.clear();
  // The cache was just cleared, so the active language's catalogue is read again from the new
  // directory.
  state.activeCatalogue = catalogueOf(state, state.active);
}

std::vector<std::string> catalogueLanguages() {
  std::string directory;
  {
    Texts& state = texts();
    std::lock_guard lock(state.mutex);
    // Copied out so the directory scan runs without holding the mutex.
    directory = state.directory;
  }
  std::vector<std::string> languages;
  std::error_code error;
  if (directory.empty()) return languages;
  // With the error_code overloads an unreadable directory ends the loop instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string language = entry.path().filename().string();
    if (std::filesystem::is_regular_file(cataloguePath(directory, language), error)) {
      languages.push_back(language);
    }
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::string languageName(std::string_view language) {
  CataloguePtr catalogue;
  {
    Texts& state = texts();
    std::lock_guard lock(state.mutex);
    catalogue = catalogueOf(state, language);
  }
  if (!catalogue)
    return language == kSourceLanguage ? std::string(kOwnName) : std::string(language);
  // '\x04' joins context and id as gettext stores context entries; a Spanish catalogue would map
  // "English" under "language name" to "Español".
  const std::string key = std::string(kOwnNameContext) + '\x04' + std::string(kOwnName);
  const std::string* name = catalogue->find(key);
  return name != nullptr ? *name : std::string(language);
}

void setActiveLanguage(std::string_view language) {
  {
    Texts& state = texts();
    std::lock_guard lock(state.mutex);
    // Setting the same language again does nothing and emits no signal.
    if (state.active == language) return;
    state.active = std::string(language);
    state.activeCatalogue = catalogueOf(state, language);
  }
  // Emitted after the lock is released, so listeners can call tr() or activeLanguage() without
  // blocking on the mutex.
  signalLanguageChanged().emit();
}

std::string activeLanguage() {
  Texts& state = texts();
  std::lock_guard lock(state.mutex);
  return state.active;
}

std::string tr(std::string_view msgid) {
  const CataloguePtr catalogue = activeCatalogue();
  const std::string* translation = catalogue ? catalogue->find(msgid) : nullptr;
  return translation != nullptr ? *translation : std::string(msgid);
}

std::string trc(std::string_view context, std::string_view msgid) {
  const CataloguePtr catalogue = activeCatalogue();
  const std::string key = std::string(context) + '\x04' + std::string(msgid);
  const std::string* translation = catalogue ? catalogue->find(key) : nullptr;
  return translation != nullptr ? *translation : std::string(msgid);
}

std::string trn(std::string_view singular, std::string_view plural, unsigned long n) {
  const CataloguePtr catalogue = activeCatalogue();
  const std::string* translation = catalogue ? catalogue->findPlural(singular, n) : nullptr;
  if (translation != nullptr) return *translation;
  // Without a translation, n = 1 picks singular, and 0 or 2 pick plural.
  return std::string(n == 1 ? singular : plural);
}

std::string compose(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string composed;
  composed.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    // Wraps to a large value when next is below '1'; the range check on next keeps that value
    // unused.
    const std::size_t index = static_cast<std::size_t>(next - '1');
    // Example: "%1 of %2" with {"3", "5"} gives "3 of 5"; "%3" with two values is copied
    // unchanged; "%10" gives the first value then "0", since only one digit is read.
    if (text[at] == '%' && next >= '1' && next <= '9' && index < values.size()) {
      composed += *(values.begin() + index);
      ++at;
    } else {
      composed += text[at];
    }
  }
  return composed;
}

sigc::signal<void()>& signalLanguageChanged() {
  // Never deleted, like the Texts state.
  static auto* signal = new sigc::signal<void()>();
  return *signal;
}

}  // namespace torvane::ui
