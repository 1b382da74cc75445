// Record values: the instance's exact bytes, and equality by field with list fields by identity.
#include <gtest/gtest.h>

#include "app/src/bridge/api/gcp_rest_client.h"
#include "torvane/schema/codec.h"

namespace torvane {
namespace {

using Bytes = std::vector<uint8_t>;

// vm, RUNNING, zone z, machine e2, 2 CPUs, no memory size, 10 GB disk, label env=dev, no OS Login,
// Windows.
const Bytes kInstance = {2,   0,   0,   0,   'v', 'm', 7,   0, 0, 0,   'R', 'U', 'N', 'N', 'I',
                         'N', 'G', 1,   0,   0,   0,   'z', 2, 0, 0,   0,   'e', '2', 1,   2,
                         0,   0,   0,   0,   1,   10,  0,   0, 0, 1,   0,   0,   0,   3,   0,
                         0,   0,   'e', 'n', 'v', 3,   0,   0, 0, 'd', 'e', 'v', 0,   1};

template <class T>
T decode(const Bytes& bytes) {
  // Reads one T from the start of the bytes; any bytes after it are not checked.
  wire::WireReader r(bytes.data(), bytes.size());
  return wire::read<T>(r);
}

template <class T>
Bytes encode(const T& value) {
  // The writer starts with 8 bytes and, when it must grow, calls the lambda with the needed size
  // n; the lambda resizes the vector and returns its data pointer, which may have moved, and the
  // final resize trims spare capacity down to the written length.
  Bytes out(8);
  wire::WireWriter w(out.data(), 8, [&out](uint8_t*, int32_t, int32_t n) {
    out.resize(static_cast<size_t>(n));
    return out.data();
  });
  wire::writeValue(w, value);
  out.resize(static_cast<size_t>(w.length()));
  return out;
}

TEST(InstanceRecord, DecodesTheKnownByteSequence) {
  const auto i = decode<GcpInstance>(kInstance);
  EXPECT_EQ(i.name, "vm");
  EXPECT_EQ(i.status, "RUNNING");
  EXPECT_EQ(i.zone, "z");
  EXPECT_EQ(i.machineType, "e2");
  EXPECT_EQ(i.cpuCount, 2u);
  EXPECT_FALSE(i.memoryMb.has_value());
  EXPECT_EQ(i.diskGb, 10u);
  // labels is reached through a pointer-like handle, hence the dereference.
  ASSERT_EQ(i.labels->size(), 1u);
  EXPECT_EQ((*i.labels)[0], (wire::StringPair{"env", "dev"}));
  EXPECT_FALSE(i.osLogin);
  EXPECT_TRUE(i.isWindows);
  // Re-encoding must give the very same bytes, so field order and widths survive a round trip.
  EXPECT_EQ(encode(i), kInstance);
}

// List fields compare by identity, so two decodes, each with its own label list, are unequal,
// while a copy shares a's list and is equal and hashes alike.
TEST(InstanceRecord, TwoDecodesOfTheSameBytesDifferByTheirLabelLists) {
  const auto a = decode<GcpInstance>(kInstance);
  const auto b = decode<GcpInstance>(kInstance);
  EXPECT_NE(a, b);
  GcpInstance copy = a;
  EXPECT_EQ(copy, a);
  EXPECT_EQ(std::hash<GcpInstance>{}(copy), std::hash<GcpInstance>{}(a));
}

TEST(InstanceRecord, AnEmptyLabelListIsACountOfZero) {
  // makeList with no elements gives a present but empty list, unlike the three {} optionals before
  // it.
  GcpInstance i{"vm",  "STOPPED", "z", "e2", {}, {}, {}, wire::makeList<wire::StringPair>(),
                false, false};
  const Bytes bytes = encode(i);
  // Three absent optionals, then the count 0, then the two flags.
  const Bytes tail(bytes.end() - 9, bytes.end());
  EXPECT_EQ(tail, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(InstanceRecord, RestVariantConvertsBothWaysKeepingEveryValueAndTheLabelList) {
  const auto rest = decode<GcpInstanceClientLib>(kInstance);
  const GcpInstance converted = toGcpInstance(rest);
  // The conversion shares the label list instead of copying it, which is why back compares equal
  // to rest.
  EXPECT_EQ(converted.labels.get(), rest.labels.get());
  EXPECT_FALSE(converted.memoryMb.has_value());
  EXPECT_EQ(encode(converted), kInstance);

  const GcpInstanceClientLib back = toGcpInstanceClientLib(converted);
  EXPECT_EQ(back, rest) << "the same values and the same label list";
  EXPECT_EQ(encode(back), kInstance);
}

TEST(RecordEquality, RecordsWithoutListsCompareByContent) {
  const Bytes project = {2, 0, 0, 0, 'p', '1', 0};
  EXPECT_EQ(decode<GcpProject>(project), decode<GcpProject>(project));
  EXPECT_EQ(std::hash<GcpProject>{}(decode<GcpProject>(project)),
            std::hash<GcpProject>{}(decode<GcpProject>(project)));
  // UINT64_MAX checks that the widest value survives an encode and decode unchanged.
  GcpSnapshot s{"snap", "READY", "2026-01-01T00:00:00Z", "disk", UINT64_MAX, 0, ""};
  GcpSnapshot t = s;
  EXPECT_EQ(s, t);
  // Changing one field is enough to break equality.
  t.storageBytes = 1;
  EXPECT_NE(s, t);
  EXPECT_EQ(decode<GcpSnapshot>(encode(s)).diskSizeGb, UINT64_MAX);
}

TEST(RecordEquality, CredentialsDifferingOnlyInPasswordAreNotEqual) {
  WindowsCredential a{"admin", "one", "vm", "p", "z", "", std::nullopt};
  WindowsCredential b = a;
  // The password field takes part in equality.
  b.password = "two";
  EXPECT_NE(a, b);
}

TEST(RecordHash, BooleanFieldsUseTheirConstants) {
  SftpProgress p{0, 0};
  GuestAgentStatus on{true, {}, {}, {}};
  GuestAgentStatus off{false, {}, {}, {}};
  // The other fields are equal, so xoring the two hashes cancels them and leaves only the two
  // boolean constants, 1231 and 1237.
  EXPECT_EQ(on.hashValue() ^ off.hashValue(), size_t{1231} ^ size_t{1237});
  // A record's hash is the xor of its fields' std::hash values, here two zeros.
  EXPECT_EQ(p.hashValue(), std::hash<uint64_t>{}(0) ^ std::hash<uint64_t>{}(0));
}

TEST(DoctorReport, ReEncodingADecodedReportGivesItsPayloadBack) {
  DoctorCheckResult check{"auth",
                          "Authentication",
                          DoctorCheckCategory::authentication,
                          DoctorCheckStatus::warning,
                          "ok",
                          std::nullopt,
                          "login again",
                          "gcloud auth login",
                          "re_authenticate",
                          12};
  DoctorReport report{wire::makeList<DoctorCheckResult>({check}),
                      "a",
                      "b",
                      "c",
                      "2026-12-15T10:00:00Z",
                      std::nullopt,
                      "x",
                      40,
                      0,
                      1,
                      0,
                      0};
  const Bytes payload = encode(report);
  const auto decoded = decode<DoctorReport>(payload);
  EXPECT_EQ(encode(decoded), payload);
  // The decoded report holds its own check list, so it is unequal to the original even though both
  // encode to the same bytes.
  EXPECT_NE(decoded, report);  // separate check lists
}

TEST(DoctorReport, ACheckWithoutOptionalsHasFourAbsentFlags) {
  DoctorCheckResult check{"i",
                          "n",
                          DoctorCheckCategory::vmStatus,
                          DoctorCheckStatus::pass,
                          "m",
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          0};
  const Bytes b = encode(check);
  // id, name (5 bytes each), 8 bytes of positions, message (5), four absent flags, 8 bytes of
  // duration.
  EXPECT_EQ(b.size(), 5u + 5u + 8u + 5u + 4u + 8u);
}

TEST(Enumerations, PrintAsTypeAndValueName) {
  // The underscore that auto_ needs as a C++ name is dropped when printed; its numeric value is 3.
  EXPECT_EQ(toString(VncQuality::auto_), "VncQuality.auto");
  EXPECT_EQ(toString(DbClientType::pgAdmin), "DbClientType.pgAdmin");
  EXPECT_EQ(static_cast<int>(VncQuality::auto_), 3);
}

}  // namespace
}  // namespace torvane
