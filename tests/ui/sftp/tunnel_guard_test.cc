// The SFTP calls of a view go out only while the tunnel table still routes the instance's port 22
// through the view's port: a reconnected tunnel gets a new port, and the old one may by then lead
// to another VM.
#include "app/src/features/sftp/transfers/tunnel_sftp.h"

#include "app/src/features/sftp/transfers/transfer_queue_provider.h"

#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::sftp {
namespace {

// Tests for the guard that stops SFTP calls once a view's tunnel no longer matches the table. A
// table-driven test checks `tunnelStillOn` against hand-built tunnel tables. The fixture tests
// script the core's replies, open a tunnel through the active-connections notifier and build a
// remote with `sftpOverTunnel`. They then use `callCount` to check which SFTP operations actually
// reached the core. The last test runs uploads through the transfer queue and checks that one
// row's failure neither holds back nor fails the next row.
state::TunnelState entry(state::TunnelStatus status, std::optional<int> localPort) {
  state::TunnelState state;
  state.status = status;
  state.localPort = localPort;
  state.remotePort = 22;
  return state;
}

// Every case asks about instance p/z/web-1 on view port 40022. The cases show the table key
// joining project, zone, instance and remote port, so a key that differs in any one part must not
// count. An entry on the same key counts only if it is connected and its local port is still
// 40022: 40099 is a reconnect, and connecting, reconnecting and error entries fail even when they
// keep 40022.
TEST(TunnelStillOnTest, OnlyAConnectedPortTwentyTwoEntryOnThatPort) {
  struct Case {
    const char* what;
    state::TunnelTable table;
    bool open;
  };
  const state::TunnelTable none;
  const std::vector<Case> cases = {
      {"no entry", none, false},
      {"connected on the port",
       none.with("p:z:web-1:22", entry(state::TunnelStatus::connected, 40022)), true},
      {"reconnected on another port",
       none.with("p:z:web-1:22", entry(state::TunnelStatus::connected, 40099)), false},
      {"being opened again",
       none.with("p:z:web-1:22", entry(state::TunnelStatus::connecting, std::nullopt)), false},
      {"broken", none.with("p:z:web-1:22", entry(state::TunnelStatus::reconnecting, 40022)), false},
      {"failed", none.with("p:z:web-1:22", entry(state::TunnelStatus::error, std::nullopt)), false},
      {"another VM's tunnel",
       none.with("p:z:web-10:22", entry(state::TunnelStatus::connected, 40022)), false},
      {"a namesake's tunnel in another project",
       none.with("q:z:web-1:22", entry(state::TunnelStatus::connected, 40022)), false},
      {"another port of the VM",
       none.with("p:z:web-1:3389", entry(state::TunnelStatus::connected, 40022)), false},
  };
  // Streaming `c.what` names the failing case in the output, since all cases share one EXPECT.
  for (const Case& c : cases)
    EXPECT_EQ(tunnelStillOn(c.table, {"p", "z", "web-1"}, 40022), c.open) << c.what;
}

class TunnelGuardTest : public testing::ScreenTest {
 protected:
  // Each start of the tunnel answers the next of these ports.
  void startsAnswer(std::initializer_list<uint16_t> ports) {
    // Queues one reply per port, in order, so the first `startConnection` answers the first port
    // and the second answers the second.
    for (uint16_t port : ports) core().replyValue(testing::op("startConnection"), port);
  }
  void open(uint16_t port) {
    // Connecting to port 22 of the instance must yield the expected local port, so a test's later
    // port numbers match what the table holds.
    ASSERT_EQ(torvane::testing::awaitFuture(container()
                                                .notifier(state::activeConnectionsProvider)
                                                .connect({"proj-a", "zone-a", "web-1"}, 22))
                  .value(),
              port);
  }
};

TEST_F(TunnelGuardTest, CallsGoOutWhileTheTunnelIsOnTheViewsPort) {
  startsAnswer({40022});
  open(40022);
  // The reply is scripted before the call so the single `sftpListDir` finds an answer waiting.
  core().replyValue(testing::op("sftpListDir"),
                    wire::makeList<RemoteFileEntry>({{"a", "/a", false, 1, {}, {}}}));
  const auto remote =
      sftpOverTunnel(container(), {"localhost", 40022, "ada", {"proj-a", "zone-a", "web-1"}});
  const auto listing = torvane::testing::awaitFuture(remote->listDir("/")).value();
  EXPECT_EQ(listing->size(), 1u);
  EXPECT_EQ(core().callCount(testing::op("sftpListDir")), 1);
}

// The remote is bound to 40022, and the second `open` moves the table entry to 40099. The guard
// must then reject every operation before it reaches the core.
TEST_F(TunnelGuardTest, NothingIsSentOnceTheTunnelMovedOn) {
  startsAnswer({40022, 40099});
  open(40022);
  const auto remote =
      sftpOverTunnel(container(), {"localhost", 40022, "ada", {"proj-a", "zone-a", "web-1"}});
  open(40099);
  std::vector<std::string> failures;
  // Records "<sent>" when a call succeeds and the printed exception otherwise, so the loop below
  // fails on a call that went through as well as on a wrong message.
  auto failureOf = [&](auto future) {
    try {
      torvane::testing::awaitFuture(std::move(future)).value();
      failures.push_back("<sent>");
    } catch (...) {
      failures.push_back(async::printedForm(std::current_exception()));
    }
  };
  failureOf(remote->listDir("/"));
  failureOf(remote->makeDir("/x"));
  failureOf(remote->remove("/x", false));
  failureOf(remote->upload("/l", "/r"));
  failureOf(remote->download("/r", "/l"));
  // The parallel transfers return streams, and `toList` turns each into one future so its failure
  // shows up like the others.
  failureOf(remote->uploadParallel("/l", "/r", std::nullopt, 1).toList());
  failureOf(remote->downloadParallel("/r", "/l", uint8_t{2}, 2).toList());
  for (const std::string& failure : failures) {
    EXPECT_EQ(failure, "Exception: Tunnel is no longer open on port 40022");
  }
  // Guards the message loop above, which would pass with no entries at all.
  EXPECT_EQ(failures.size(), 7u);
  for (const char* operation : {"sftpListDir", "sftpMkdir", "sftpDelete", "sftpUpload",
                                "sftpDownload", "sftpUploadParallel", "sftpDownloadParallel"}) {
    // A count of zero for each operation shows the guard acted before anything was sent, not only
    // that the replies failed.
    EXPECT_EQ(core().callCount(testing::op(operation)), 0) << operation;
  }
}

// Only one upload is scripted (progress 4 of 4, end of stream, unit reply). The byte 0xFF in item
// 1's path is not valid UTF-8, so that row must fail locally while item 2 uses the one scripted
// upload.
TEST_F(TunnelGuardTest, ALocalNameThatCannotBeSentIsSaidOnItsRowAndLaterRowsEnd) {
  startsAnswer({40022});
  open(40022);
  const int32_t upload = testing::op("sftpUploadParallel");
  core().streamItem(upload, SftpProgress{4, 4});
  core().streamEnd(upload);
  core().replyUnit(upload);
  const auto remote =
      sftpOverTunnel(container(), {"localhost", 40022, "ada", {"proj-a", "zone-a", "web-1"}});
  TransferQueueProvider& provider = createTransferQueueProvider(remote);
  auto item = [](uint32_t id, const std::string& name) {
    TransferItem made;
    made.id = id;
    made.localPath = "/l/" + name;
    made.remotePath = "/r/up-" + std::to_string(id);
    made.size = 4;
    return made;
  };
  container().notifier(provider).enqueue({item(1, "up-bad-\377.txt"), item(2, "good.txt")});
  auto rows = [&] {
    return container().read(provider).items;
  };
  // Pumps the loop until the second row leaves queued and active, whichever end it reaches.
  ASSERT_TRUE(torvane::testing::pumpUntil([&] {
    return rows()[1].status != TransferStatus::active && rows()[1].status != TransferStatus::queued;
  }));
  EXPECT_EQ(rows()[1].status, TransferStatus::done) << "its end is not held behind the first";
  EXPECT_EQ(rows()[0].status, TransferStatus::failed);
  EXPECT_EQ(rows()[0].error,
            "Exception: \"/l/up-bad-\\xFF.txt\" cannot be transferred: its local path is not "
            "valid UTF-8 text.");
  // One call means the bad name never went out and the good one went out once.
  EXPECT_EQ(core().callCount(upload), 1) << "only the name that can be sent is";
}

}  // namespace
}  // namespace torvane::app::features::sftp
