// What a drop becomes: the folders to make, one queue item per file with fresh ids, and the
// user's answer to clashing names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/transfer_enqueue.h"
#include "app/src/features/sftp/transfers/transfer_id.h"

namespace torvane::app::features::sftp {
namespace {

// Makes one source per relative path under "/src/", with sizes counting up from 10 so each file
// gets a distinct size. For example, {"a", "b"} gives ("/src/a", "a", 10) and ("/src/b", "b", 11).
std::vector<SourceFile> sources(const std::vector<std::string>& relativePaths) {
  std::vector<SourceFile> made;
  int64_t size = 10;
  for (const std::string& relative : relativePaths) {
    made.push_back({"/src/" + relative, relative, size++});
  }
  return made;
}

TEST(TransferPlanningTest, TopNameIsTheDraggedEntry) {
  // topName is the relative path up to its first slash, or the whole relative path when it has no
  // slash.
  EXPECT_EQ((SourceFile{"/x", "folder/a/b.txt", 1}).topName(), "folder");
  EXPECT_EQ((SourceFile{"/x", "notes.txt", 1}).topName(), "notes.txt");
}

struct SubdirCase {
  std::vector<std::string> relative;
  std::vector<std::string> folders;
};

// Each folder is listed once, however many files lie under it. The list is ordered by depth, then
// by name, not by source order: "b/z/1" and "a/z/2" give "a" and "b" before "a/z" and "b/z". A
// file at the top needs no folder.
TEST(TransferPlanningTest, SubfoldersComeAfterTheirParents) {
  const std::vector<SubdirCase> cases = {
      {{"notes.txt"}, {}},
      {{"d/a.txt", "d/x/y/b.txt", "d/x/c.txt"}, {"d", "d/x", "d/x/y"}},
      {{"b/z/1", "a/z/2"}, {"a", "b", "a/z", "b/z"}},
      {{"d/a", "d/b"}, {"d"}},
  };
  for (const SubdirCase& c : cases) EXPECT_EQ(destSubdirs(sources(c.relative)), c.folders);
}

// The expected ids assume no id has been taken earlier in this process, since ids come from one
// shared counter.
TEST(TransferPlanningTest, ItemsTakeConsecutiveIdsInSourceOrder) {
  // With overwriteAll, the clashing "notes.txt" is still kept. The remote path is the destination,
  // a slash, then the relative path.
  const std::vector<TransferItem> uploads = buildTransferItems(
      ConflictChoice::overwriteAll, "/home/u", TransferDirection::upload, {"notes.txt"},
      {{"/local/notes.txt", "notes.txt", 42}, {"/local/d/a", "d/a", 7}});
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].id, 0u) << "the first id of the process";
  EXPECT_EQ(uploads[1].id, 1u);
  EXPECT_EQ(uploads[0].localPath, "/local/notes.txt");
  EXPECT_EQ(uploads[0].remotePath, "/home/u/notes.txt");
  EXPECT_EQ(uploads[0].size, 42);
  EXPECT_EQ(uploads[0].status, TransferStatus::queued);
  EXPECT_EQ(uploads[0].transferred, 0);
  EXPECT_FALSE(uploads[0].error);

  // A browser download in between takes the next id.
  EXPECT_EQ(nextTransferId(), 2u);
  const std::vector<TransferItem> downloads =
      buildTransferItems(ConflictChoice::overwriteAll, "/", TransferDirection::download, {},
                         {{"/var/log/syslog", "syslog", 3}});
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].id, 3u);
  // The destination "/" plus "/" plus "syslog" is not normalised, giving "//syslog".
  EXPECT_EQ(downloads[0].localPath, "//syslog") << "joined as plain text";
  EXPECT_EQ(downloads[0].remotePath, "/var/log/syslog");
  EXPECT_EQ(downloads[0].direction, TransferDirection::download);
}

// Cancel builds nothing. skipExisting drops every source whose top name is a clashing name: "d/a"
// and "d/new" both go because their top name is "d". "D" stays because names compare
// case-sensitively.
TEST(TransferPlanningTest, SkipAndCancelTakeIdsOnlyForWhatIsKept) {
  const std::vector<SourceFile> dropped = {
      {"/l/d/a", "d/a", 1}, {"/l/e", "e", 1}, {"/l/d/new", "d/new", 1}, {"/l/D", "D", 1}};
  EXPECT_TRUE(
      buildTransferItems(ConflictChoice::cancel, "/r", TransferDirection::upload, {"d"}, dropped)
          .empty());
  const std::vector<TransferItem> kept = buildTransferItems(
      ConflictChoice::skipExisting, "/r", TransferDirection::upload, {"d"}, dropped);
  ASSERT_EQ(kept.size(), 2u) << "the top name decides, case counts";
  EXPECT_EQ(kept[0].remotePath, "/r/e");
  EXPECT_EQ(kept[1].remotePath, "/r/D");
  EXPECT_EQ(kept[0].id, 0u) << "cancel took no id";
  EXPECT_EQ(kept[1].id, 1u);
}

TEST(TransferPlanningTest, PrintedForms) {
  EXPECT_EQ(printed(ConflictChoice::skipExisting), "ConflictChoice.skipExisting");
  EXPECT_EQ(printed(TransferStatus::cancelled), "TransferStatus.cancelled");
  EXPECT_EQ(printed(TransferDirection::download), "TransferDirection.download");
}

TEST(TransferPlanningTest, CopyWithKeepsWhatIsNotGiven) {
  TransferItem item;
  item.id = 4;
  item.size = 9;
  // copyWith takes status, transferred and error in that order. Passing nullopt for transferred
  // keeps the old count.
  const TransferItem failed = item.copyWith(TransferStatus::failed, std::nullopt, "boom");
  EXPECT_EQ(failed.error, "boom");
  // Omitting the error argument keeps the old error, so copyWith cannot clear it.
  const TransferItem retried = failed.copyWith(TransferStatus::queued, int64_t{0});
  EXPECT_EQ(retried.error, "boom") << "an error, once set, stays";
  EXPECT_EQ(retried.status, TransferStatus::queued);
  EXPECT_EQ(retried.id, 4u);
  EXPECT_EQ(retried.size, 9);
}

}  // namespace
}  // namespace torvane::app::features::sftp
