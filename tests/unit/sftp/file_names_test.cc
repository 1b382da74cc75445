// Names of uploads, new folders, previews and rows.
#include "app/src/features/sftp/browser/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/texts.h"
#include "tests/fixtures/catalogues/catalogue_dirs.h"

namespace torvane::app::features::sftp {
namespace {

// Runs of replaced characters become one underscore, and underscores at the ends are dropped. For
// example, "$(x)" gives "_x_" and then "x", while accented letters stay.
TEST(FileNamesTest, UploadNamesLoseWhatAShellOrAPathWouldTake) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"report (final).txt", "report _final_.txt"},
      {"$(x)", "x"},
      {"_a__b_", "a_b"},
      {"a/b\\c", "a_b_c"},
      {"semi;colon&and|pipe`tick", "semi_colon_and_pipe_tick"},
      {"<>", ""},
      {"\"quoted\"", "quoted"},
      {"  spaced name  ", "spaced name"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"café ñ.txt", "café ñ.txt"},
  };
  // The name with an embedded NUL is built with an explicit length of 8, so it is not cut at the
  // NUL.
  for (const auto& [name, expected] : cases) EXPECT_EQ(sanitizeFilename(name), expected) << name;
}

TEST(FileNamesTest, FolderNamesAreCheckedInOrder) {
  // The rules run in order: empty, separators, "..", then length. "a\\.." is refused for its
  // separator before ".." is looked at.
  EXPECT_EQ(folderNameProblem(trimmedName("  ")), "Directory name cannot be empty.");
  EXPECT_EQ(folderNameProblem("a/b"), "Directory name cannot contain path separators (/ or \\).");
  EXPECT_EQ(folderNameProblem("a\\.."), "Directory name cannot contain path separators (/ or \\).");
  EXPECT_EQ(folderNameProblem("a..b"),
            "Directory name cannot contain \"..\" (parent directory references).");
  // 255 is the longest name allowed.
  EXPECT_EQ(folderNameProblem(std::string(255, 'x')), std::nullopt);
  EXPECT_EQ(folderNameProblem(std::string(256, 'x')),
            "Directory name too long (max 255 characters).");
  // Counted in UTF-16 code units: a character beyond the basic plane counts twice.
  std::string emoji;
  // 128 emoji count as 256 units, one over the limit.
  for (int i = 0; i < 128; ++i) emoji += "😀";
  EXPECT_TRUE(folderNameProblem(emoji).has_value());
  // Dropping the first 4 bytes removes one emoji and leaves 254 units, which is allowed.
  EXPECT_EQ(folderNameProblem(emoji.substr(4)), std::nullopt);
  EXPECT_EQ(trimmedName(" x "), "x");
}

TEST(FileNamesTest, FolderNameTextsInSpanish) {
  // Loads the test catalogues and switches to Spanish, then restores the source language so later
  // tests see source texts.
  ui::setCatalogueDirectory(TORVANE_LOCALE_DIR);
  ui::setActiveLanguage("es");
  EXPECT_EQ(folderNameProblem(""), "El nombre del directorio no puede estar vacío.");
  ui::setActiveLanguage(ui::kSourceLanguage);
}

// Builds a bare entry whose path lies under /r; only the name and isDir matter to previewKindOf.
RemoteFileEntry fileNamed(const std::string& name, bool isDir = false) {
  RemoteFileEntry entry;
  entry.name = name;
  entry.path = "/r/" + name;
  entry.isDir = isDir;
  return entry;
}

TEST(FileNamesTest, PreviewByExtension) {
  // Extensions match without regard to case. Dot-files, names without an extension, .svg, .tar.gz
  // archives, folders and ".." get no preview.
  const std::vector<std::pair<RemoteFileEntry, PreviewKind>> cases = {
      {fileNamed("NOTES.TXT"), PreviewKind::text},
      {fileNamed("config.yaml"), PreviewKind::text},
      {fileNamed("photo.JPG"), PreviewKind::image},
      {fileNamed("a.webp"), PreviewKind::image},
      {fileNamed(".bashrc"), PreviewKind::none},
      {fileNamed("archive.tar.gz"), PreviewKind::none},
      {fileNamed("Makefile"), PreviewKind::none},
      {fileNamed("x.svg"), PreviewKind::none},
      {fileNamed("docs.txt", true), PreviewKind::none},
      {fileNamed(".."), PreviewKind::none},
  };
  for (const auto& [entry, kind] : cases) EXPECT_EQ(previewKindOf(entry), kind) << entry.name;
  // The limits are 5 MiB for text and 50 MiB for images.
  EXPECT_EQ(previewSizeLimit(PreviewKind::text), 5 * 1024 * 1024);
  EXPECT_EQ(previewSizeLimit(PreviewKind::image), 50 * 1024 * 1024);
}

TEST(FileNamesTest, SizesAndIcons) {
  // Below 1024 the size is whole bytes. Above that it is one decimal in KB, MB or GB, picked by
  // thresholds at 1024, 1048576 and 1073741824. So 1048575 stays in KB and rounds to 1024.0 KB.
  const std::vector<std::pair<uint64_t, std::string>> sizes = {{0, "0 B"},
                                                               {1023, "1023 B"},
                                                               {1024, "1.0 KB"},
                                                               {1536, "1.5 KB"},
                                                               {1048575, "1024.0 KB"},
                                                               {1048576, "1.0 MB"},
                                                               {5 * 1048576 + 524288, "5.5 MB"},
                                                               {1073741824, "1.0 GB"},
                                                               {3221225472u, "3.0 GB"}};
  for (const auto& [size, text] : sizes) EXPECT_EQ(formatFileSize(size), text) << size;
  EXPECT_EQ(fileIconName("a.md"), "text-x-generic");
  // Icon lookup also ignores the extension's case.
  EXPECT_EQ(fileIconName("a.PDF"), "application-pdf");
  EXPECT_EQ(fileIconName("a.gz"), "package-x-generic");
  EXPECT_EQ(fileIconName("run.sh"), "text-x-script");
  EXPECT_EQ(fileIconName(".gif"), "text-x-generic-template")
      << "a dot at the start is no extension";
}

}  // namespace
}  // namespace torvane::app::features::sftp
