/*
 * Parses a compiled message catalogue held in memory into a map from message id to its translated
 * forms, plus the header text and its plural rule. Reader reads 32-bit words in the file's byte
 * order, and (length, offset) string entries with bounds checks. parse() walks both string tables
 * in step and fails as a whole on any entry out of range. Each string kept is copied, so the
 * file's bytes can be freed after parsing.
 */
#include "platform/ui/message_catalogue.h"

#include <glib.h>

#include <cstdint>

namespace torvane::ui {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;
// Magic, revision, string count, the two tables' offsets, the hash table's size and offset.
constexpr std::size_t kHeaderSize = 7 * 4;

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  std::optional<uint32_t> word(std::size_t offset) const {
    // Checks the offset first so that size - offset cannot wrap: with 30 bytes, offset 28 leaves 2
    // and fails, while offset 40 fails before subtracting.
    if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      // Unswapped, the byte at offset+3 goes in first, giving a little-endian read; swapped reads
      // the bytes in file order.
      const auto byte = static_cast<uint8_t>(bytes_[offset + (swapped_ ? i : 3 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

  // Entry `index` of the table at `table`: a length and an offset, pointing into the file.
  std::optional<std::string_view> string(uint32_t table, uint32_t index) const {
    // Computed in size_t so that a large index cannot wrap the 32-bit table offset.
    const std::size_t entry = static_cast<std::size_t>(table) + 8 * static_cast<std::size_t>(index);
    const std::optional<uint32_t> length = word(entry);
    const std::optional<uint32_t> offset = word(entry + 4);
    if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset < *length) {
      return std::nullopt;
    }
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  // The file's words are little-endian unless swapped_ says big-endian.
  bool swapped_;
};

std::vector<std::string> formsOf(std::string_view translation) {
  std::vector<std::string> forms;
  std::size_t start = 0;
  for (std::size_t end = translation.find('\0'); end != std::string_view::npos;
       end = translation.find('\0', start)) {
    forms.emplace_back(translation.substr(start, end - start));
    start = end + 1;
  }
  // The piece after the last NUL is always added, so even an empty translation yields one empty
  // form and front() is always valid.
  forms.emplace_back(translation.substr(start));
  return forms;
}

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  // Read little-endian first: a big-endian file then reads as the swapped magic, which selects the
  // swapped reader.
  const std::optional<uint32_t> magic = Reader(bytes, false).word(0);
  if (magic != kMagic && magic != kSwappedMagic) return std::nullopt;
  const Reader reader(bytes, magic == kSwappedMagic);
  // Only major revision 0 is defined; minor revisions add nothing this reader needs.
  const std::optional<uint32_t> revision = reader.word(4);
  const std::optional<uint32_t> count = reader.word(8);
  const std::optional<uint32_t> originals = reader.word(12);
  const std::optional<uint32_t> translations = reader.word(16);
  if (!revision || (*revision >> 16) != 0 || !count || !originals || !translations) {
    return std::nullopt;
  }
  MessageCatalogue catalogue;
  for (uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::string_view> original = reader.string(*originals, i);
    const std::optional<std::string_view> translation = reader.string(*translations, i);
    if (!original || !translation) return std::nullopt;
    // The entry with an empty original holds the header, which is read later for Plural-Forms.
    if (original->empty()) {
      catalogue.header_ = std::string(*translation);
      continue;
    }
    // A counted text is stored as its singular, NUL, its plural.
    const std::string_view msgid = original->substr(0, original->find('\0'));
    // A later duplicate id replaces an earlier one.
    catalogue.translations_[std::string(msgid)] = formsOf(*translation);
  }
  if (const std::optional<std::string> rule = catalogue.headerField("Plural-Forms")) {
    // With no Plural-Forms field, or one that does not parse, plural_ keeps its default.
    if (std::optional<PluralForms> plural = PluralForms::parse(*rule)) {
      catalogue.plural_ = std::move(*plural);
    }
  }
  return catalogue;
}

std::optional<MessageCatalogue> MessageCatalogue::load(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::nullopt;
  std::optional<MessageCatalogue> catalogue = parse(std::string_view(contents, length));
  g_free(contents);
  return catalogue;
}

const std::string* MessageCatalogue::find(std::string_view msgid) const {
  const auto found = translations_.find(msgid);
  // An empty translation counts as untranslated, so the caller gets nullptr.
  if (found == translations_.end() || found->second.front().empty()) return nullptr;
  return &found->second.front();
}

const std::string* MessageCatalogue::findPlural(std::string_view singular, unsigned long n) const {
  const auto found = translations_.find(singular);
  if (found == translations_.end()) return nullptr;
  // A form index the entry lacks, such as form 2 of a two-form entry, gives nullptr, as does an
  // empty form.
  const unsigned long form = plural_.formOf(n);
  const std::vector<std::string>& forms = found->second;
  if (form >= forms.size() || forms[form].empty()) return nullptr;
  return &forms[form];
}

std::optional<std::string> MessageCatalogue::headerField(std::string_view name) const {
  const std::string_view header = header_;
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = header.substr(start, end - start);
    // Matches the name case-sensitively at the start of a line, with the colon right after it.
    // Only the value's leading spaces are dropped, so "Plural-Forms: nplurals=2" yields
    // "nplurals=2", and the first matching line wins.
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
      std::string_view value = line.substr(name.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace torvane::ui
