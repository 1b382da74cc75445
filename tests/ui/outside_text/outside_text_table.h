// The ground of a table of producers fed the hostile set: a shown tool screen whose helpers the
// walks of the table's rows use, each row a `what` and a `walk`.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::diagnostics_panel {

// A check of the doctor's report, as the native core words it.
inline DoctorCheckResult reportedCheck(std::string id, std::string name,
                                       DoctorCheckCategory category, DoctorCheckStatus status,
                                       std::string message) {
  DoctorCheckResult check;
  check.id = std::move(id);
  check.name = std::move(name);
  check.category = category;
  check.status = status;
  check.message = std::move(message);
  return check;
}

template <class Row>
class OutsideTextTable
    : public ToolScreenTest,
      public ::testing::WithParamInterface<std::tuple<Row, torvane::testing::HostileText>> {
 public:
  OutsideTextTable() { show(page_); }

  using ToolScreenTest::byName;
  using ToolScreenTest::byText;
  using ToolScreenTest::clipboardSeenByAnotherClient;
  using ToolScreenTest::container;
  using ToolScreenTest::context;
  using ToolScreenTest::core;
  using ToolScreenTest::isShown;
  using ToolScreenTest::press;
  using ToolScreenTest::pumpUntil;
  using ToolScreenTest::settle;
  using ToolScreenTest::snackbar;
  using ToolScreenTest::textOf;

  // Opens the doctor on the VM with a report of that one check, and opens its tile
  // ("doctor-check-0") as the user does.
  void openDoctorWith(const DoctorCheckResult& check, const std::string& vm = "web-1") {
    DoctorReport report;
    report.checks = wire::makeList<DoctorCheckResult>({check});
    report.timestamp = "2024-05-01T12:00:00Z";
    core().replyValue(testing::op("runDoctor"), report);
    async::spawn(
        connectivity_doctor::showConnectivityDoctor(context(), {"alpha-project", "zone-a", vm}));
    EXPECT_TRUE(pumpUntil([&] { return isShown("doctor-check-0"); }));
    auto* tile = dynamic_cast<common::ExpandableTile*>(byName("doctor-check-0"));
    ASSERT_NE(tile, nullptr);
    tile->setExpanded(true);
    settle();
  }

  // Every row with every outside text.
  static auto cases(const std::vector<Row>& rows) {
    return ::testing::Combine(::testing::ValuesIn(rows),
                              ::testing::ValuesIn(torvane::testing::everyOutsideText()));
  }

 private:
  Gtk::Box page_;
};

// A case's test name: the row's, then the outside text's words.
struct RowAndHostileName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).what) + "_" +
           torvane::testing::hostileTextName(std::get<1>(info.param));
  }
};

}  // namespace torvane::app::features::diagnostics_panel
