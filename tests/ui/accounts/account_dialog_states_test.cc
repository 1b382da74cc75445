// What the account dialog shows for each account state: rows, the loading form, the empty list,
// the error box, the tunnel note, and its texts in both languages.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/ui/texts.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/accounts/account_dialog_fixture.h"

namespace torvane::app::features::accounts {
namespace {

// Only a status of exactly ACTIVE counts. Lower-case active on c still gets a switch button, while
// b, the one exact match, gets none. Every row keeps its remove button either way.
TEST_F(AccountDialogTest, OnlyTheExactlyActiveAccountIsMarkedAndHasNoSwitchButton) {
  signIn({{"a@x.com", "inactive"}, {"b@x.com", "ACTIVE"}, {"c@x.com", "active"}});
  openDialog();
  for (const char* email : {"a@x.com", "b@x.com", "c@x.com"}) {
    EXPECT_NE(byName(std::string("account-row-") + email), nullptr) << email;
    EXPECT_NE(byName(std::string("remove-") + email), nullptr) << email;
  }
  EXPECT_EQ(byName("switch-b@x.com"), nullptr);
  EXPECT_NE(byName("switch-a@x.com"), nullptr);
  EXPECT_NE(byName("switch-c@x.com"), nullptr) << "the status must be upper case exactly";
  // The badge text must sit inside b's row, not anywhere else in the dialog.
  ASSERT_NE(byText("ACTIVE"), nullptr);
  EXPECT_TRUE(byText("ACTIVE")->is_ancestor(*byName("account-row-b@x.com")));
  // The remove control carries its words only as a tooltip, so no widget draws them as text.
  EXPECT_EQ(byText("Remove account"), nullptr) << "the delete button shows its words as a tooltip";
  EXPECT_EQ(byName("remove-a@x.com")->get_tooltip_text(), "Remove account");
}

// Where the widget starts in the row of that name, once laid out.
std::optional<int> startWithin(Gtk::Widget& widget, Gtk::Widget& row) {
  // A failed translation maps to nullopt, so it cannot pass as a start of 0 from the initialised
  // x.
  int x = 0, y = 0;
  if (!widget.translate_coordinates(row, 0, 0, x, y)) return std::nullopt;
  return x;
}

TEST_F(AccountDialogTest, EveryRowsAvatarAndEmailLineUpAtTheStartTheActiveOneToo) {
  signIn({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}});
  openDialog();
  Gtk::Widget* activeRow = byName("account-row-a@x.com");
  Gtk::Widget* otherRow = byName("account-row-b@x.com");
  ASSERT_TRUE(activeRow && otherRow);
  Gtk::Widget* activeEmail = byText("a@x.com");
  Gtk::Widget* otherEmail = byText("b@x.com");
  ASSERT_TRUE(activeEmail && otherEmail);
  // Waits for a real allocation. Before layout, widths are at most 1 and every position would
  // compare equal.
  ASSERT_TRUE(pumpUntil([&] { return activeEmail->get_allocated_width() > 1; }));
  for (Gtk::Widget* row : {activeRow, otherRow}) {
    Gtk::Widget* avatar = ui::findByStyleClass(*row, "avatar");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(startWithin(*avatar, *row), 0) << row->get_name() << ": the avatar starts the row";
  }
  const std::optional<int> activeStart = startWithin(*activeEmail, *activeRow);
  ASSERT_TRUE(activeStart);
  // The active row's extra badge must not shift its e-mail: both e-mails start at the same x
  // within their rows.
  EXPECT_EQ(activeStart, startWithin(*otherEmail, *otherRow));
  // Right after the avatar and the row's spacing, not pushed towards the middle.
  EXPECT_LE(*activeStart, ui::findByStyleClass(*activeRow, "avatar")->get_allocated_width() + 12);
}

TEST_F(AccountDialogTest, WhileLoadingTheSpinnerShowsAndOnlyCloseStaysUsable) {
  signIn({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}});
  openDialog();
  EXPECT_EQ(byName("accounts-loading"), nullptr);
  // Holding the list call leaves the reload pending, so the loading state can be inspected before
  // the call is released.
  core().hold(testing::op("listGcloudAccounts"));
  press("refresh-accounts-button");

  EXPECT_NE(byName("accounts-loading"), nullptr);
  // There is no switch-a to check because a is the active account.
  for (const char* name : {"add-account-button", "refresh-accounts-button", "switch-b@x.com",
                           "remove-a@x.com", "remove-b@x.com"}) {
    EXPECT_FALSE(sensitive(name)) << name;
  }
  EXPECT_TRUE(sensitive("close-button"));
  EXPECT_NE(byName("account-row-a@x.com"), nullptr) << "the list stays while it reloads";

  // Releasing the held list call lets the reload finish.
  ASSERT_TRUE(core().releaseOne(testing::op("listGcloudAccounts")));
  waitUntilLoaded();
  EXPECT_EQ(byName("accounts-loading"), nullptr);
  for (const char* name :
       {"add-account-button", "refresh-accounts-button", "switch-b@x.com", "remove-a@x.com"}) {
    EXPECT_TRUE(sensitive(name)) << name;
  }
}

TEST_F(AccountDialogTest, NoAccountsShowsTheEmptyTextOnlyWhenNotLoading) {
  signIn({});
  openDialog();
  EXPECT_NE(byText("No authenticated accounts found."), nullptr);
  EXPECT_EQ(byName("accounts-loading"), nullptr);

  // A default state with only isLoading set has no accounts, so the spinner shows with neither the
  // empty text nor any row.
  state::AccountState loading;
  loading.isLoading = true;
  setAccountState(loading);
  EXPECT_EQ(byText("No authenticated accounts found."), nullptr);
  EXPECT_NE(byName("accounts-loading"), nullptr);
  EXPECT_EQ(byName("remove-a@x.com"), nullptr);
}

// One error-box case: type is the classification put into the state, and shown is the exact text
// the box must hold.
struct ErrorCase {
  const char* name;
  std::optional<state::GcpErrorType> type;
  std::string shown;
};

// Names the case in test listings.
void PrintTo(const ErrorCase& value, std::ostream* out) {
  *out << value.name;
}

// Runs the dialog fixture once for each ErrorCase.
class AccountErrorBox : public AccountDialogTest,
                        public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(AccountErrorBox, ShowsTheTypesMessageOrElseTheFailuresOwnWords) {
  signIn({{"a@x.com", "ACTIVE"}});
  openDialog();
  EXPECT_EQ(byName("accounts-error"), nullptr);

  // Starts from the loaded state so the rows stay and only the error fields change.
  state::AccountState failed = accounts();
  // With a type set, the box shows that type's fixed message. With no type, it shows the text
  // inside the NativeError wrapper, as the NoType case expects.
  failed.error = "NativeError(raw failure text)";
  failed.errorType = GetParam().type;
  setAccountState(failed);
  EXPECT_EQ(errorText(), GetParam().shown);

  // The test relies on copyWith() with no arguments giving a state without the error, which hides
  // the box.
  setAccountState(accounts().copyWith());
  EXPECT_EQ(byName("accounts-error"), nullptr) << "a cleared error hides the box";
}

// Each case's name field becomes its test name through the final lambda.
INSTANTIATE_TEST_SUITE_P(
    ByType, AccountErrorBox,
    ::testing::Values(
        ErrorCase{"PermissionDenied", state::GcpErrorType::permissionDenied,
                  "Access denied. Check your GCP permissions."},
        ErrorCase{"NotFound", state::GcpErrorType::notFound, "Resource not found."},
        ErrorCase{"Unauthenticated", state::GcpErrorType::unauthenticated,
                  "Authentication required. Please re-login."},
        ErrorCase{"QuotaExceeded", state::GcpErrorType::quotaExceeded, "GCP quota exceeded."},
        ErrorCase{"Network", state::GcpErrorType::network, "Network error. Check your connection."},
        ErrorCase{"Unknown", state::GcpErrorType::unknown,
                  "An error occurred. Please check your configuration."},
        ErrorCase{"NoType", std::nullopt, "raw failure text"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Only connected tunnels count for the note. An entry still in connecting does not show it.
TEST_F(AccountDialogTest, TheTunnelNoteFollowsWhetherSomeTunnelIsConnected) {
  signIn({{"a@x.com", "ACTIVE"}});
  openDialog();
  const char* note = "Active tunnels will be disconnected when switching accounts.";
  EXPECT_EQ(byText(note), nullptr);

  // Holding startConnection keeps the tunnel in connecting for the first check.
  core().hold(testing::op("startConnection"));
  async::spawn(container()
                   .notifier(state::activeConnectionsProvider)
                   .connect({"alpha-project", "us-central1-a", "web-1"}, 22),
               "test tunnel");
  settle();
  ASSERT_EQ(tunnels().find("alpha-project:us-central1-a:web-1:22")->status,
            state::TunnelStatus::connecting);
  EXPECT_EQ(byText(note), nullptr) << "a tunnel that is still opening does not count";

  // The reply is queued before the release, so the held call is answered with local port 40001.
  core().replyValue(testing::op("startConnection"), uint16_t{40001});
  ASSERT_TRUE(core().releaseOne(testing::op("startConnection")));
  ASSERT_TRUE(pumpUntil([&] {
    return tunnels().find("alpha-project:us-central1-a:web-1:22")->status ==
           state::TunnelStatus::connected;
  }));
  settle();
  EXPECT_NE(byText(note), nullptr);

  // The disconnect needs a stopConnection reply to finish. The wait ends once the table is empty.
  core().replyUnit(testing::op("stopConnection"));
  async::spawn(container()
                   .notifier(state::activeConnectionsProvider)
                   .disconnect({"alpha-project", "us-central1-a", "web-1"}, 22),
               "close");
  ASSERT_TRUE(pumpUntil([&] { return tunnels().empty(); }));
  settle();
  EXPECT_EQ(byText(note), nullptr);
}

TEST_F(AccountDialogTest, SpeaksSpanishWhenSpanishIsActive) {
  // The language is switched before the dialog is built, so its labels are created in Spanish.
  useSpanish(true);
  signIn({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}});
  openDialog();
  for (const char* text :
       {"Gestionar cuentas", "ACTIVA", "Cambiar", "Añadir cuenta", "Actualizar", "Cerrar"}) {
    EXPECT_NE(byText(text), nullptr) << text;
  }
  EXPECT_EQ(byName("remove-a@x.com")->get_tooltip_text(), "Eliminar cuenta");

  state::AccountState failed = accounts();
  failed.error = "NativeError(x)";
  failed.errorType = state::GcpErrorType::network;
  setAccountState(failed);
  // This is the network type's message in Spanish, the counterpart of the English Network case.
  EXPECT_EQ(errorText(), "Error de red. Verifique su conexión.");

  // An empty default state has no accounts and is not loading, so the Spanish empty text shows.
  setAccountState(state::AccountState{});
  EXPECT_NE(byText("No se encontraron cuentas autenticadas."), nullptr);
}

}  // namespace
}  // namespace torvane::app::features::accounts
