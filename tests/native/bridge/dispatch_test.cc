// The native dispatcher on its own: every call gets exactly one reply, and calls it cannot carry
// out get a fault, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "native/src/core/call_dispatch.h"
#include "native/src/core/message_post.h"
#include "native/src/core/native_errors.h"
#include "native/src/core/progress_sink.h"
#include "tests/fixtures/support/wait_until.h"

namespace torvane::native::core {
namespace {

// One captured reply: the port it was posted to and the payload bytes that follow the 4-byte
// length prefix.
struct Posted {
  int64_t port;
  std::vector<uint8_t> bytes;
};

// Guards the shared list, since replies can arrive on a thread other than the test's, as the
// waitUntil below assumes.
std::mutex postedMutex;
std::vector<Posted> posted;

// Takes ownership of each message. It reads a native-endian 4-byte length, copies that many bytes
// after it, frees the message and returns true so the post counts as accepted.
bool capture(int64_t port, void* message) {
  int32_t length;
  std::memcpy(&length, message, 4);
  const auto* bytes = static_cast<const uint8_t*>(message) + 4;
  std::lock_guard lock(postedMutex);
  posted.push_back({port, std::vector<uint8_t>(bytes, bytes + length)});
  std::free(message);
  return true;
}

class Dispatcher : public ::testing::Test {
 protected:
  // Installs capture and empties the list before every test, so replies left from an earlier test
  // are never counted.
  void SetUp() override {
    storePostFunction(capture);
    std::lock_guard lock(postedMutex);
    posted.clear();
  }

  // Fails the test unless exactly one reply arrived, and returns an empty Posted rather than
  // reading the front of an empty list.
  static Posted onlyReply() {
    std::lock_guard lock(postedMutex);
    EXPECT_EQ(posted.size(), 1u);
    return posted.empty() ? Posted{} : posted.front();
  }

  // Skips the first byte (the reply's kind, 3 for a fault in these tests) and reads the wire
  // string that follows it.
  static std::string text(const Posted& p) {
    wire::WireReader r(p.bytes.data() + 1, p.bytes.size() - 1);
    return r.readString();
  }
};

TEST_F(Dispatcher, UnknownOperationIsAFault) {
  runCall(2, 11, nullptr, 0);
  const auto reply = onlyReply();
  EXPECT_EQ(reply.port, 11);
  EXPECT_EQ(reply.bytes[0], 3);
  EXPECT_EQ(text(reply), "Unknown operation 2");
}

// The length prefix announces 9 bytes but only 1 follows, so reading the string runs past the end
// of the arguments.
TEST_F(Dispatcher, TruncatedArgumentsAreAFault) {
  const std::vector<uint8_t> args{9, 0, 0, 0, 'a'};
  runCall(63, 12, args.data(), args.size());
  const auto reply = onlyReply();
  EXPECT_EQ(reply.bytes[0], 3);
  EXPECT_NE(text(reply).find("past the end"), std::string::npos);
}

// The byte 0xFF never occurs in UTF-8, so decoding this one-byte string must fail.
TEST_F(Dispatcher, MalformedTextInArgumentsIsAFault) {
  const std::vector<uint8_t> args{1, 0, 0, 0, 0xFF};
  runCall(92, 13, args.data(), args.size());
  EXPECT_EQ(onlyReply().bytes[0], 3);
}

// The 4-byte value 7 is out of range for the enumeration that operation 26 reads, which must give
// a fault rather than run.
TEST_F(Dispatcher, EnumerationOutOfRangeInArgumentsIsAFault) {
  const std::vector<uint8_t> args{7, 0, 0, 0};
  runCall(26, 14, args.data(), args.size());
  EXPECT_EQ(onlyReply().bytes[0], 3);
}

TEST_F(Dispatcher, ARefusedPostIsFreedAndNothingElseHappens) {
  storePostFunction([](int64_t, void*) { return false; });
  runCall(2, 15, nullptr, 0);  // must neither leak nor crash (checked under the sanitizers)
  SUCCEED();
}

// Unlike runCall, dispatchCall replies later, so each case waits for the reply before checking it.
TEST_F(Dispatcher, ALengthBeyondTheBufferIsRefusedAsMalformed) {
  struct Case {
    int32_t capacity;
    int32_t length;
  };
  // A length far past an 8-byte capacity, a negative length and a negative capacity: each must be
  // refused before operation 29 runs.
  for (const Case c : {Case{8, 4096}, Case{8, -1}, Case{-8, 0}}) {
    {
      std::lock_guard lock(postedMutex);
      posted.clear();
    }
    // An operation without arguments, which would otherwise run and succeed.
    dispatchCall(29, 16, static_cast<uint8_t*>(std::malloc(8)), c.capacity, c.length);
    ASSERT_TRUE(fixtures::waitUntil([] {
      std::lock_guard lock(postedMutex);
      return !posted.empty();
    }));
    const auto reply = onlyReply();
    EXPECT_EQ(reply.bytes[0], 3) << c.capacity << " " << c.length;
    EXPECT_NE(text(reply).find("malformed"), std::string::npos) << text(reply);
  }
}

// Rejected inputs are the empty string, a trailing letter, a lone sign, a leading space and 23
// digits, which overflow int64; plain "42" is accepted.
TEST(ProgressSinkPort, AnythingButDecimalDigitsIsRefused) {
  for (const char* bad : {"", "12a", "-", " 1", "99999999999999999999999"}) {
    EXPECT_THROW(ProgressSink<SftpProgress>{bad}, NativeErrorException) << bad;
  }
  EXPECT_NO_THROW(ProgressSink<SftpProgress>{"42"});
}

// After end(), later add and fail calls post nothing. Only the item (kind 0, 17 bytes in all) and
// the one-byte end marker 2 arrive.
TEST_F(Dispatcher, ASinkPostsItemsThenOneEndAndNothingAfter) {
  ProgressSink<SftpProgress> sink("77");
  sink.add({1, 2});
  sink.end();
  sink.add({3, 4});
  sink.fail(std::make_exception_ptr(NativeErrorException("late")));
  std::lock_guard lock(postedMutex);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].bytes[0], 0);
  EXPECT_EQ(posted[0].bytes.size(), 17u);
  EXPECT_EQ(posted[1].bytes, (std::vector<uint8_t>{2}));
}

}  // namespace
}  // namespace torvane::native::core
