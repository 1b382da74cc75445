/*
 * Checks two helpers of the file-drop plug-in. local_paths_from_uris turns a null-terminated array
 * of dropped URIs into decoded local paths: only file URIs with no host or with localhost are
 * kept, in input order, and a URI with a broken percent escape is dropped without affecting the
 * others. drop_event_args packs paths and a drop position into a single a{sv} inside a tuple.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drop_events.h"
#include "uri_list.h"

namespace {

using torvane::plugins::file_drop::drop_event_args;
using torvane::plugins::file_drop::local_paths_from_uris;

struct UriCase {
  const char* name;
  std::vector<const char*> uris;
  std::vector<std::string> expected_paths;
};

class DroppedUriTest : public testing::TestWithParam<UriCase> {};

TEST_P(DroppedUriTest, KeepsLocalFilesDecodedAndInOrder) {
  std::vector<const char*> uris = GetParam().uris;
  // local_paths_from_uris takes a C array ended by a null pointer, so the terminator is appended
  // to a copy of the case's list; in the "none" case the array holds only the terminator.
  uris.push_back(nullptr);
  EXPECT_EQ(local_paths_from_uris(uris.data()), GetParam().expected_paths);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, DroppedUriTest,
    testing::Values(
        UriCase{"plain", {"file:///tmp/report.txt"}, {"/tmp/report.txt"}},
        UriCase{"escaped", {"file:///tmp/my%20file%C3%B1.txt"}, {"/tmp/my fileñ.txt"}},
        UriCase{"order_kept", {"file:///b", "file:///a", "file:///c"}, {"/b", "/a", "/c"}},
        UriCase{"localhost", {"file://localhost/etc/hosts"}, {"/etc/hosts"}},
        UriCase{"other_schemes_left_out",
                {"https://example.com/x", "file:///kept", "sftp://host/y"},
                {"/kept"}},
        UriCase{"remote_host_left_out", {"file://fileserver.example/share/x"}, {}},
        UriCase{"broken_escape_left_out", {"file:///bad%zzname", "file:///good"}, {"/good"}},
        UriCase{"none", {}, {}}),
    [](const testing::TestParamInfo<UriCase>& info) { return std::string(info.param.name); });

TEST(DropEventTest, CarriesPathsAndPosition) {
  // g_variant_ref_sink takes ownership of a floating reference, or adds one if the value was not
  // floating, so g_autoptr can release it.
  g_autoptr(GVariant) args = g_variant_ref_sink(drop_event_args({"/a b", "/c"}, 12.5, 40));
  ASSERT_TRUE(g_variant_is_of_type(args, G_VARIANT_TYPE("(a{sv})")));
  g_autoptr(GVariant) map = g_variant_get_child_value(args, 0);
  // "^a&s" borrows the strings from map, so g_autofree frees only the array and the strings stay
  // valid while map lives.
  g_autofree const gchar** paths = nullptr;
  ASSERT_TRUE(g_variant_lookup(map, "paths", "^a&s", &paths));
  ASSERT_EQ(g_strv_length(const_cast<gchar**>(paths)), 2u);
  EXPECT_STREQ(paths[0], "/a b");
  EXPECT_STREQ(paths[1], "/c");
  double x = 0, y = 0;
  EXPECT_TRUE(g_variant_lookup(map, "x", "d", &x));
  EXPECT_TRUE(g_variant_lookup(map, "y", "d", &y));
  EXPECT_DOUBLE_EQ(x, 12.5);
  EXPECT_DOUBLE_EQ(y, 40);
}

}  // namespace
