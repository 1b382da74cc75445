// The queue's drawer: hidden while empty, one row per item with its name, bar, state and button,
// in both languages.
#include "app/src/features/sftp/dual_view/transfer_queue_drawer.h"

#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/src/features/sftp/transfers/transfer_queue_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::testing {
namespace {

TransferItem item(uint32_t id, TransferStatus status, int64_t size, int64_t transferred,
                  TransferDirection direction = TransferDirection::upload,
                  const std::string& remote = "/home/ada/report.pdf") {
  TransferItem made;
  made.id = id;
  made.localPath = "/tmp/x";
  made.remotePath = remote;
  made.direction = direction;
  made.size = size;
  made.status = status;
  made.transferred = transferred;
  return made;
}

TEST(TransferRowLookTest, EachStatusHasItsBarTextAndButton) {
  struct Case {
    TransferItem item;
    double fraction;
    const char* text;
    const char* styleClass;
    const char* action;
  };
  const std::vector<Case> cases = {
      {item(1, TransferStatus::queued, 10, 5), 0, "waiting", "", "Cancel transfer"},
      {item(2, TransferStatus::active, 200, 50), 0.25, "25%", "", "Cancel transfer"},
      {item(3, TransferStatus::active, 0, 0), 0, "0%", "", "Cancel transfer"},
      {item(4, TransferStatus::active, 10, 99), 1, "100%", "", "Cancel transfer"},
      {item(5, TransferStatus::active, 8, 5), 0.625, "63%", "", "Cancel transfer"},
      {item(6, TransferStatus::done, 10, 3), 1, "done", "transfer-done", "Retry"},
      {item(7, TransferStatus::failed, 10, 3), 0, "error", "transfer-failed", "Retry"},
      {item(8, TransferStatus::cancelled, 10, 3), 0, "error", "transfer-cancelled", "Retry"},
  };
  for (const Case& c : cases) {
    const TransferRowLook look = transferRowLook(c.item);
    EXPECT_DOUBLE_EQ(look.fraction, c.fraction) << c.item.id;
    EXPECT_EQ(look.stateText, c.text) << c.item.id;
    EXPECT_EQ(look.stateClass, c.styleClass) << c.item.id;
    EXPECT_EQ(look.actionLabel, c.action) << c.item.id;
    EXPECT_EQ(look.name, "report.pdf");
  }
  EXPECT_EQ(transferRowLook(item(9, TransferStatus::queued, 1, 0, TransferDirection::download,
                                 "/var/log/syslog"))
                .name,
            "syslog");
  EXPECT_EQ(transferRowLook(
                item(9, TransferStatus::queued, 1, 0, TransferDirection::download, "/var/log/"))
                .name,
            "");
  EXPECT_NE(
      transferRowLook(item(1, TransferStatus::queued, 1, 0)).iconName,
      transferRowLook(item(1, TransferStatus::queued, 1, 0, TransferDirection::download)).iconName);
}

class TransferDrawerTest : public SftpScreenTest {
 protected:
  TransferDrawerTest() {
    remote_->holdTransfers(true);
    drawer_ = std::make_unique<TransferQueueDrawer>(container(), provider_);
    page_.pack_end(*drawer_, Gtk::PACK_SHRINK);
    show(page_);
  }
  TransferQueueNotifier& queue() { return container().notifier(provider_); }

  // One at a time, so that a second row shows a waiting item.
  TransferQueueProvider& provider_ = createTransferQueueProvider(remote_, 1);
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL};
  std::unique_ptr<TransferQueueDrawer> drawer_;
};

TEST_F(TransferDrawerTest, AnEmptyQueueTakesNoSpace) {
  EXPECT_FALSE(drawer_->get_visible());
  queue().enqueue({item(1, TransferStatus::queued, 10, 0)});
  settle();
  EXPECT_TRUE(drawer_->get_visible());
  EXPECT_EQ(ui::textOf(*byName("sftp-transfer-title")), "Transfer queue");
  EXPECT_EQ(ui::textOf(*byName("sftp-clear-completed")), "Clear completed");
}

TEST_F(TransferDrawerTest, TheButtonCancelsARunningItemAndRetriesAFinishedOne) {
  queue().enqueue({item(1, TransferStatus::queued, 10, 0), item(2, TransferStatus::queued, 10, 0)});
  settle();
  ASSERT_EQ(drawer_->rowLooks().size(), 2u);
  EXPECT_EQ(drawer_->rowLooks()[0].stateText, "0%");
  EXPECT_EQ(drawer_->rowLooks()[1].stateText, "waiting");
  drawer_->pressAction(1);
  settle();
  EXPECT_EQ(drawer_->rowLooks()[1].stateClass, "transfer-cancelled");
  drawer_->pressAction(0);
  settle();
  EXPECT_EQ(remote_->cancelled(), std::vector<uint32_t>{1});
  remote_->fail(*remote_->transfers()[0], "cancelled");
  settle();
  drawer_->pressAction(1);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; })) << "retried";
  // An item that went meanwhile does not bring its failure into the toolkit.
  queue().clearCompleted();
  drawer_->pressAction(7);
  settle();
}

TEST_F(TransferDrawerTest, ManyRowsScrollUnderTheHeader) {
  std::vector<TransferItem> many;
  for (uint32_t id = 0; id < 40; ++id) many.push_back(item(id, TransferStatus::queued, 1, 0));
  queue().enqueue(many);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(byName("sftp-transfer-rows")->get_parent());
  ASSERT_NE(scroller, nullptr);
  // The list measures its rows a few at a time while idle: its height is known once they all are.
  ASSERT_TRUE(pumpUntil([&] {
    return scroller->get_vadjustment()->get_upper() > scroller->get_vadjustment()->get_page_size();
  }));
  settle();
  EXPECT_LE(drawer_->get_allocated_height(), 160);
  EXPECT_NE(byName("sftp-transfer-title"), nullptr);
}

TEST_F(TransferDrawerTest, SpanishTexts) {
  fixtures::writeFile(home_ / "source", "x");
  TransferItem real =
      item(1, TransferStatus::queued, 1, 0, TransferDirection::upload, (home_ / "copy").string());
  real.localPath = (home_ / "source").string();
  queue().enqueue({real, item(2, TransferStatus::queued, 10, 0)});
  remote_->complete(*remote_->transfers()[0]);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; }));
  remote_->fail(*remote_->transfers()[1], "boom");
  settle();
  useSpanish(true);
  settle();
  EXPECT_EQ(ui::textOf(*byName("sftp-transfer-title")), "Cola de transferencias");
  EXPECT_EQ(ui::textOf(*byName("sftp-clear-completed")), "Limpiar completadas");
  ASSERT_EQ(drawer_->rowLooks().size(), 2u);
  EXPECT_EQ(drawer_->rowLooks()[0].stateText, "hecho");
  EXPECT_EQ(drawer_->rowLooks()[0].actionLabel, "Reintentar");
  EXPECT_EQ(drawer_->rowLooks()[1].stateText, "error") << "the same in both languages";
  EXPECT_EQ(drawer_->rowLooks()[1].stateClass, "transfer-failed");
  queue().enqueue({item(3, TransferStatus::queued, 10, 0)});
  settle();
  EXPECT_EQ(drawer_->rowLooks()[2].stateText, "0%");
  EXPECT_EQ(drawer_->rowLooks()[2].actionLabel, "Cancelar transferencia");
}

}  // namespace
}  // namespace torvane::app::testing
