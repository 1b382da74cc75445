// One call end to end through the real bridge and the fake native core: the bytes sent, each reply
// action, the failures, and the progress streams.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/src/bridge/api/api.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane {
namespace {

using app::bridge::NativeError;
using app::bridge::NativeFault;
using testing::awaitFuture;
using testing::Bytes;
using testing::fakeCore;

// Resets the shared fake native core before each test so that scripted replies and recorded calls
// do not carry over between tests.
class CallTransport : public ::testing::Test {
 protected:
  void SetUp() override { fakeCore().reset(); }

  template <class T>
  static std::string printedFailure(async::Future<T> f) {
    // Waits for the future to settle, expects an error, and returns its printed form for the reply
    // cases to compare as text.
    awaitFuture(f);
    EXPECT_TRUE(f.hasError());
    return async::printedForm(f.error());
  }
};

TEST_F(CallTransport, StartConnectionSendsItsArgumentsInWireOrderAndDecodesThePort) {
  // Scripts the reply for the operation startConnection uses: action byte 0, then the port as two
  // little-endian bytes, 0xBB + 0x01 × 256 = 443.
  fakeCore().replyRaw(84, {0x00, 0xBB, 0x01});
  auto port = app::bridge::startConnection("ab", "z", "vm", 22);
  EXPECT_FALSE(port.isReady()) << "a reply is decoded in a later turn of the loop";
  EXPECT_EQ(awaitFuture(port).value(), 443);
  // Each string goes out as a 4-byte little-endian length followed by its characters ("ab" is 2,
  // 0, 0, 0, 'a', 'b'), and port 22 ends the buffer as the two little-endian bytes 0x16, 0x00.
  EXPECT_EQ(fakeCore().callArguments(84),
            (Bytes{2, 0, 0, 0, 'a', 'b', 1, 0, 0, 0, 'z', 2, 0, 0, 0, 'v', 'm', 0x16, 0x00}));
  // Pins the capacity recorded for this call along with its bytes.
  EXPECT_EQ(fakeCore().callCapacity(84), 32);
}

TEST_F(CallTransport, TunnelFailureWithoutMessageIsNeverANativeError) {
  // Action byte 1, then a length-prefixed kind of 16 characters, then a final 0 that leaves the
  // message absent.
  fakeCore().replyRaw(84, {1,   16,  0,   0,   0,   'f', 'i', 'r', 'e', 'w', 'a',
                           'l', 'l', '_', 'b', 'l', 'o', 'c', 'k', 'e', 'd', 0});
  auto port = awaitFuture(app::bridge::startConnection("ab", "z", "vm", 22));
  try {
    port.value();
    FAIL() << "expected a tunnel failure";
  } catch (const app::bridge::TunnelFailureError& e) {
    // The exception carries the decoded failure; printed() gives only "TunnelFailure" here.
    EXPECT_EQ(e.failure().kind, "firewall_blocked");
    EXPECT_FALSE(e.failure().message.has_value());
    EXPECT_EQ(e.printed(), "TunnelFailure");
  }
}

TEST_F(CallTransport, OperationWithoutArgumentsDispatchesAnEmptyBuffer) {
  // replyValue encodes a typed value as the fake core's reply, here a one-element account list.
  fakeCore().replyValue(53, wire::makeList<GcloudAccount>({{"a@x.com", "ACTIVE"}}));
  const auto accounts = awaitFuture(app::bridge::listGcloudAccounts()).value();
  ASSERT_EQ(accounts->size(), 1u);
  EXPECT_EQ((*accounts)[0].status, "ACTIVE");
  // No argument bytes are sent, though a capacity of 8 is still recorded.
  EXPECT_TRUE(fakeCore().callArguments(53).empty());
  EXPECT_EQ(fakeCore().callCapacity(53), 8);
}

TEST_F(CallTransport, SuccessOfAnOperationWithoutResultIsTheSingleByteZero) {
  // A lone 0 byte is a complete success reply for an operation that returns nothing.
  fakeCore().replyRaw(46, {0});
  EXPECT_NO_THROW(awaitFuture(app::bridge::initLoggingSystem()).value());
}

// One scripted reply: the operation number it answers, its raw bytes, and the text the failed
// future must print.
struct ReplyCase {
  const char* name;
  int32_t operation;
  Bytes reply;
  std::string printed;
};

class ReplyActions : public CallTransport, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyActions, FailWithTheirPrintedForm) {
  const auto& c = GetParam();
  fakeCore().replyRaw(c.operation, c.reply);
  // The case with operation 4 goes through checkGcloudAuth; every other case uses exportLogsToFile
  // under 17.
  const std::string printed = c.operation == 4 ? printedFailure(app::bridge::checkGcloudAuth())
                                               : printedFailure(app::bridge::exportLogsToFile());
  EXPECT_EQ(printed, c.printed);
}

// Action 1 carries a length-prefixed native error text and action 3 a fault text. Action 7 is
// reported as unsupported. An error reply to checkGcloudAuth is refused with a hex listing of the
// whole reply.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyActions,
    ::testing::Values(
        ReplyCase{"NativeErrorText", 17, {1, 3, 0, 0, 0, 'b', 'a', 'd'}, "NativeError(bad)"},
        ReplyCase{"FaultText", 17, {3, 4, 0, 0, 0, 'b', 'o', 'o', 'm'}, "NativeFault(boom)"},
        ReplyCase{"UnknownAction", 17, {7}, "Exception: Unsupported message (action=7)"},
        ReplyCase{"ErrorWithoutDecoder",
                  4,
                  {1, 1, 0, 0, 0, 'x'},
                  "Exception: An error reply arrived for an operation without an error decoder: "
                  "01 01 00 00 00 78"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CallTransport, MalformedRepliesFailTheCallWithTheDecodersFailure) {
  // Declares 9 bytes of text but supplies 1, so decoding runs past the end and raises
  // WireRangeError.
  fakeCore().replyRaw(17, {0, 9, 0, 0, 0, 'a'});
  auto shortReply = awaitFuture(app::bridge::exportLogsToFile());
  EXPECT_THROW(shortReply.value(), wire::WireRangeError);

  // Reset between sub-cases so each call receives only its own scripted reply.
  fakeCore().reset();
  // The lone byte 0xFF is rejected as text with WireFormatError.
  fakeCore().replyRaw(17, {0, 1, 0, 0, 0, 0xFF});
  auto badText = awaitFuture(app::bridge::exportLogsToFile());
  EXPECT_THROW(badText.value(), wire::WireFormatError);

  fakeCore().reset();
  // Success, then a one-element list whose enum value 9 is out of range for the enum.
  fakeCore().replyRaw(27, {0, 1, 0, 0, 0, 9, 0, 0, 0});
  auto badEnum = awaitFuture(app::bridge::getAvailableDbClients());
  EXPECT_THROW(badEnum.value(), wire::WireRangeError);
}

TEST_F(CallTransport, LatencyKeepsTheFullUnsignedRange) {
  // Success byte followed by eight 0xFF bytes, the largest 64-bit unsigned value.
  Bytes reply{0};
  reply.insert(reply.end(), 8, 0xFF);
  fakeCore().replyRaw(60, reply);
  const uint64_t latency =
      awaitFuture(app::bridge::measureConnectionLatency("p", "z", "vm", 22)).value();
  EXPECT_EQ(latency, UINT64_MAX);
  // toSignedSaturated clamps values above INT64_MAX to INT64_MAX instead of wrapping them to
  // negative numbers.
  EXPECT_EQ(app::bridge::toSignedSaturated(latency), INT64_MAX);
}

TEST_F(CallTransport, RepliesMayArriveInAnyOrder) {
  // hold keeps replies for operation 17 back until releaseOne lets them out one at a time; the two
  // replies pair with the two calls in the order given.
  fakeCore().hold(17);
  fakeCore().replyValue(17, std::string("first"));
  fakeCore().replyValue(17, std::string("second"));
  auto first = app::bridge::exportLogsToFile();
  auto second = app::bridge::exportLogsToFile();
  // A call for another operation completes while both held calls are still pending, so replies
  // need not come back in call order.
  fakeCore().replyValue(34, std::string("me@example.com"));
  EXPECT_EQ(awaitFuture(app::bridge::getGcloudAccountEmail()).value(), "me@example.com");
  EXPECT_FALSE(first.isReady());
  ASSERT_TRUE(fakeCore().releaseOne(17));
  ASSERT_TRUE(fakeCore().releaseOne(17));
  EXPECT_EQ(awaitFuture(first).value(), "first");
  EXPECT_EQ(awaitFuture(second).value(), "second");
}

struct EncodingCase {
  const char* name;
  std::function<void()> call;
  int32_t operation;
  Bytes expected;
};

class ArgumentEncoding : public CallTransport,
                         public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(ArgumentEncoding, SendsExactlyTheseBytes) {
  const auto& c = GetParam();
  // A bare success reply lets the call finish; only the sent bytes are compared.
  fakeCore().replyRaw(c.operation, {0});
  c.call();
  EXPECT_EQ(fakeCore().callArguments(c.operation), c.expected);
}

// Appends s in wire form: its length as four little-endian bytes, then its characters.
Bytes withString(Bytes prefix, const std::string& s) {
  const auto n = static_cast<uint32_t>(s.size());
  for (int i = 0; i < 4; ++i) prefix.push_back(static_cast<uint8_t>(n >> (8 * i)));
  prefix.insert(prefix.end(), s.begin(), s.end());
  return prefix;
}

// An optional value is one presence byte, followed by the value when present. For example, in the
// serial output refresh case, 4096 (0x1000) is sent as 1, then 0, 0x10 and six zeros, while the
// first read sends a single 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentEncoding,
    ::testing::Values(
        EncodingCase{
            "LaunchVncWithoutSettings",
            [] {
              // Port 40000 is 0x9C40, so it leads the bytes as 0x40, 0x9C.
              app::bridge::launchVnc(
                  40000, "vm",
                  VncSettings{{}, {}, {}, false, false, VncQuality::auto_, VncClientType::remmina});
            },
            52,
            {0x40, 0x9C, 2, 0, 0, 0, 'v', 'm', 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
        EncodingCase{"LaunchRdpAlwaysSendsExtraFlagFalse",
                     [] {
                       app::bridge::launchRdp(
                           1, "v",
                           RdpSettings{{}, {}, {}, {}, {}, true, true, RdpClientType::krdc});
                     },
                     49,
                     {1, 0, 1, 0, 0, 0, 'v', 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0}},
        EncodingCase{
            "LaunchDbAlwaysSendsLoopback",
            [] {
              app::bridge::launchDb(DbConnectionSettings{
                  DatabaseType::postgreSql, "ignored", 41000, {}, {}, "vm", DbClientType::pgAdmin});
            },
            48,
            {1,   0,    0,    0, 9, 0, 0, 0, '1', '2', '7', '.', '0', '.', '0', '.',
             '1', 0x28, 0xA0, 0, 0, 2, 0, 0, 0,   'v', 'm', 1,   2,   0,   0,   0}},
        EncodingCase{"SshfsMountInitialOptions",
                     [] {
                       // Each empty string is sent as just its four-byte zero length.
                       app::bridge::sshfsMount(
                           "", "", "", "", "", "", 0,
                           SshfsMountOptions{false, true, true, true, 15, false, true, {}, {}});
                     },
                     80,
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 15, 0, 0, 0, 0, 1, 0, 0}},
        EncodingCase{"OpenMountSendsAnAbsentFileManager",
                     [] { app::bridge::openSshfsMountInFileManager("ab"); },
                     61,
                     {2, 0, 0, 0, 'a', 'b', 0}},
        EncodingCase{"DeleteSnapshotSendsNoZone",
                     [] { app::bridge::deleteSnapshot("p", "s"); },
                     13,
                     {1, 0, 0, 0, 'p', 1, 0, 0, 0, 's'}},
        EncodingCase{"SerialOutputFirstRead",
                     [] { app::bridge::getSerialOutput("p", "z", "v", 1, std::nullopt); },
                     40,
                     {1, 0, 0, 0, 'p', 1, 0, 0, 0, 'z', 1, 0, 0, 0, 'v', 1, 0}},
        EncodingCase{
            "SerialOutputRefreshFromOffset",
            [] { app::bridge::getSerialOutput("p", "z", "v", 2, 4096); },
            40,
            {1, 0, 0, 0, 'p', 1, 0, 0, 0, 'z', 1, 0, 0, 0, 'v', 2, 1, 0, 0x10, 0, 0, 0, 0, 0, 0}},
        EncodingCase{"AuditLogsAlwaysAskForAHundred",
                     [] { app::bridge::getInstanceAuditLogs("p", std::nullopt, 24); },
                     35,
                     {1, 0, 0, 0, 'p', 0, 1, 100, 0, 0, 0, 1, 24, 0, 0, 0}},
        EncodingCase{
            "GeneratePasswordWithEmptyEmail",
            [] { app::bridge::generateWindowsPassword("p", "z", "v", "u", ""); },
            21,
            {1, 0, 0, 0, 'p', 1, 0, 0, 0, 'z', 1, 0, 0, 0, 'v', 1, 0, 0, 0, 'u', 0, 0, 0, 0}},
        EncodingCase{
            "CancelTransferById", [] { app::bridge::sftpCancelTransfer(7); }, 71, {7, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CallTransport, ParallelDownloadEncodesConcurrencyAndTheSinkPortLast) {
  fakeCore().replyRaw(74, {0});
  // streamEnd scripts an end for the progress stream so toList can finish for both calls.
  fakeCore().streamEnd(74);
  auto queued =
      app::bridge::sftpDownloadParallel("localhost", 2222, "u", "/r", "/l", std::nullopt, 5);
  auto browser = app::bridge::sftpDownloadParallel("localhost", 2222, "u", "/r", "/l", 2, 6);
  awaitFuture(queued.toList());
  awaitFuture(browser.toList());
  const Bytes fixed =
      withString(withString(withString(withString({}, "localhost"), "u"), "/r"), "/l");
  // Arguments of the first and second recorded calls under the same operation.
  Bytes a = fakeCore().callArguments(74, 0);
  Bytes b = fakeCore().callArguments(74, 1);
  // host, port, user, remote, local, concurrency, id, sink port.
  const size_t concurrencyAt = fixed.size() + 2;
  // An absent concurrency is one 0 byte, so the id 5 follows directly in the first call; in the
  // second, the present concurrency is 1 then 2, and the id 6 follows.
  EXPECT_EQ(a[concurrencyAt], 0);
  EXPECT_EQ(a[concurrencyAt + 1], 5);
  EXPECT_EQ(b[concurrencyAt], 1);
  EXPECT_EQ(b[concurrencyAt + 1], 2);
  EXPECT_EQ(b[concurrencyAt + 2], 6);
  uint32_t sinkLength;
  // In the first call, the 1-byte absent concurrency and the 4-byte id put the sink's length
  // prefix at offset +5, with its text running from +9 to the end.
  std::memcpy(&sinkLength, a.data() + concurrencyAt + 5, 4);
  const std::string sink(a.begin() + static_cast<long>(concurrencyAt) + 9, a.end());
  EXPECT_EQ(sinkLength, sink.size());
  EXPECT_FALSE(sink.empty());
  // The sink port is sent as text made only of decimal digits; its exact value is not known to the
  // test.
  EXPECT_EQ(sink.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(CallTransport, ProgressPostedBeforeListeningArrivesInOrder) {
  fakeCore().replyRaw(78, {0});
  // Progress items are scripted before the call, so they are already waiting when the stream is
  // created.
  fakeCore().streamItem(78, {10, 100});
  fakeCore().streamItem(78, {100, 100});
  fakeCore().streamEnd(78);
  auto stream = app::bridge::sftpUploadParallel("localhost", 1, "u", "/l", "/r", 2, 1);
  // Runs what is already queued before anyone listens; both items still reach toList, so early
  // items are kept.
  testing::pumpPending();
  const auto items = awaitFuture(stream.toList()).value();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (SftpProgress{10, 100}));
  EXPECT_EQ(items[1], (SftpProgress{100, 100}));
}

TEST_F(CallTransport, StreamErrorIsDeliveredThenTheStreamEnds) {
  // The call's own reply is a native error, yet the stream still delivers what was sent on it.
  fakeCore().replyNativeError(74, "Transfer cancelled");
  fakeCore().streamItem(74, {1, 0});
  // A stream message starting with 1 carries a length-prefixed error text; it is delivered as an
  // error and ends the stream, so the item scripted after it is dropped.
  fakeCore().streamRaw(74, withString({1}, "Transfer cancelled"));
  fakeCore().streamItem(74, {2, 0});  // after the end: never seen
  auto stream = app::bridge::sftpDownloadParallel("localhost", 1, "u", "/r", "/l", std::nullopt, 3);
  std::vector<SftpProgress> items;
  std::string error;
  bool done = false;
  stream.listen([&](const SftpProgress& p) { items.push_back(p); },
                [&](std::exception_ptr e) { error = async::printedForm(e); }, [&] { done = true; });
  // done is set by the end that follows the error, so waiting for it covers every delivery.
  ASSERT_TRUE(testing::pumpUntil([&] { return done; }));
  EXPECT_EQ(items.size(), 1u);
  EXPECT_EQ(error, "NativeError(Transfer cancelled)");
}

TEST_F(CallTransport, CancellingAStreamClosesItsPortWithoutStoppingTheTransfer) {
  // Holding the reply lets the listener cancel before any item can arrive.
  fakeCore().hold(74);
  fakeCore().replyRaw(74, {0});
  fakeCore().streamItem(74, {1, 2});
  fakeCore().streamEnd(74);
  auto stream = app::bridge::sftpDownloadParallel("localhost", 1, "u", "/r", "/l", std::nullopt, 4);
  int seen = 0;
  auto subscription = stream.listen([&](const SftpProgress&) { ++seen; });
  subscription.cancel();
  // Released after the cancel, so the item and the end reach a closed port and nothing is
  // delivered.
  ASSERT_TRUE(fakeCore().releaseOne(74));
  testing::pumpPending();
  EXPECT_EQ(seen, 0);
  // 71 is the operation sftpCancelTransfer uses, as the CancelTransferById case shows.
  EXPECT_EQ(fakeCore().callCount(71), 0) << "only sftpCancelTransfer stops a transfer";
}

}  // namespace
}  // namespace torvane
