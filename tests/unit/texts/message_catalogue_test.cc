/*
 * Builds binary MO catalogues in memory and checks that MessageCatalogue parses them in either
 * byte order, looks up plain, context-qualified and counted texts, reads header fields and the
 * plural rule, and refuses damaged input. moFile writes the header, two tables of length and
 * offset pairs and the nul-terminated strings, so each test controls every byte it passes to
 * parse.
 */
#include "platform/ui/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvane::ui {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The bytes msgfmt would write for these entries (original, translation), in either byte order.
std::string moFile(const Entries& entries, bool bigEndian) {
  std::string bytes;
  // Appends a 32-bit value most significant byte first when bigEndian, least significant byte
  // first otherwise.
  const auto word = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      bytes += static_cast<char>((value >> shift) & 0xff);
    }
  };
  // The header is seven words (28 bytes) and each table holds eight bytes per entry, so with the
  // four kEntries the translations table starts at 60 and the strings at 92.
  const auto count = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28;
  const uint32_t translations = originals + 8 * count;
  uint32_t data = translations + 8 * count;
  word(0x950412de);
  word(0);
  word(count);
  word(originals);
  word(translations);
  // An empty hash table, whose offset is given as the place where the strings begin.
  word(0);
  word(data);
  std::string strings;
  std::vector<std::pair<uint32_t, uint32_t>> table;
  // All originals are laid out before all translations, each followed by a nul that its recorded
  // length leaves out.
  for (const bool translated : {false, true}) {
    for (const auto& [original, translation] : entries) {
      const std::string& text = translated ? translation : original;
      table.emplace_back(static_cast<uint32_t>(text.size()), data);
      strings += text;
      strings += '\0';
      data += static_cast<uint32_t>(text.size()) + 1;
    }
  }
  for (const auto& [length, offset] : table) {
    word(length);
    word(offset);
  }
  return bytes + strings;
}

// The empty original is the header entry; \x04 joins a context to its text; a counted entry's
// nul-separated forms need explicit lengths (12 and 31) because a literal alone would stop at the
// first nul.
const Entries kEntries{
    {"",
     "Language: pl\nPlural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
     "(n%100<10 || n%100>=20) ? 1 : 2);\n"},
    {"Close", "Zamknij"},
    {std::string("language name\x04") + "English", "Polski"},
    {std::string("%1 VM\0%1 VMs", 12), std::string("%1 maszyna\0%1 maszyny\0%1 maszyn", 31)},
};

TEST(MessageCatalogueTest, ReadsEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    const std::optional<MessageCatalogue> catalogue =
        MessageCatalogue::parse(moFile(kEntries, bigEndian));
    ASSERT_TRUE(catalogue) << bigEndian;
    ASSERT_NE(catalogue->find("Close"), nullptr);
    EXPECT_EQ(*catalogue->find("Close"), "Zamknij");
    EXPECT_EQ(catalogue->find("Open"), nullptr);
    ASSERT_NE(catalogue->find(std::string("language name\x04") + "English"), nullptr);
    EXPECT_EQ(*catalogue->find(std::string("language name\x04") + "English"), "Polski");
    // The text without its context is another text.
    EXPECT_EQ(catalogue->find("English"), nullptr);
    EXPECT_EQ(catalogue->headerField("Language"), "pl");
    EXPECT_EQ(catalogue->headerField("Last-Translator"), std::nullopt);
  }
}

TEST(MessageCatalogueTest, CountedTextsTakeTheFormOfTheHeadersRule) {
  const std::optional<MessageCatalogue> catalogue =
      MessageCatalogue::parse(moFile(kEntries, false));
  ASSERT_TRUE(catalogue);
  const std::vector<std::pair<unsigned long, std::string>> cases{
      {1, "%1 maszyna"}, {2, "%1 maszyny"}, {5, "%1 maszyn"}, {22, "%1 maszyny"}};
  for (const auto& [n, expected] : cases) {
    ASSERT_NE(catalogue->findPlural("%1 VM", n), nullptr) << n;
    EXPECT_EQ(*catalogue->findPlural("%1 VM", n), expected) << n;
  }
  EXPECT_EQ(catalogue->findPlural("%1 projects", 2), nullptr);
}

TEST(MessageCatalogueTest, WithoutAPluralRuleEnglishsIsUsed) {
  const std::optional<MessageCatalogue> catalogue = MessageCatalogue::parse(
      moFile({{"", "Language: xx\nPlural-Forms: nonsense\n"},
              {std::string("%1 VM\0%1 VMs", 12), std::string("%1 one\0%1 many", 14)}},
             false));
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(*catalogue->findPlural("%1 VM", 1), "%1 one");
  EXPECT_EQ(*catalogue->findPlural("%1 VM", 3), "%1 many");
}

TEST(MessageCatalogueTest, BrokenFilesAreRefused) {
  const std::string good = moFile(kEntries, false);
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string futureRevision = good;
  // In little-endian the revision word is bytes 4 to 7, so setting byte 6 makes it 0x00010000.
  futureRevision[6] = 1;
  std::string offsetOutside = good;
  // The first original's offset, far past the end.
  offsetOutside[28 + 4 + 3] = static_cast<char>(0x7f);
  for (const std::string& bytes :
       {std::string(), good.substr(0, 20), good.substr(0, good.size() - 10), badMagic,
        futureRevision, offsetOutside}) {
    EXPECT_FALSE(MessageCatalogue::parse(bytes)) << bytes.size();
  }
  // A path that cannot be opened also yields no catalogue.
  EXPECT_FALSE(MessageCatalogue::load("/nonexistent/torvane.mo"));
}

}  // namespace
}  // namespace torvane::ui
