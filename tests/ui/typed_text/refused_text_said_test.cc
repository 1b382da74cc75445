// A typed value that a dialog refuses is said under its field, in the active language: the dialog
// stays open, the text stays as typed, the keyboard is back in the field, nothing else (no
// snackbar) says it, and screen readers hear the reason as the field's description. Every place
// that refuses typed text is a row, driven by the keys and the button a user presses; each leaves
// pictures in both themes for people to look at.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/src/features/connection_dialogs/custom_tunnel_dialog.h"
#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/features/settings/settings_dialog.h"
#include "app/src/features/sftp/browser/create_folder_dialog.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/typed_text/dialogs_fixture.h"

namespace torvane::app::features::connection_dialogs {
namespace {

// One place where typed text is refused: how to open its dialog, how to reach and fill the named
// field, how to submit, and the named widget and texts expected. Each row runs once in English and
// once in Spanish.
struct RefusalCase {
  const char* dialog;
  // Handed to DialogsTest::openDialog with the screen context; each row spawns the dialog's async
  // task instead of awaiting it, so the test can drive the dialog while it is open.
  std::function<void(ScreenContext)> open;
  // Looked up by name on every use; field() casts it by reference to Gtk::Entry, so a widget of
  // another kind throws std::bad_cast.
  const char* field;
  // The notebook of the dialog and its page that shows the field, if it has tabs.
  const char* tabs = nullptr;
  // Passed to DialogsTest::openDialog together with tabs; rows without tabs keep 0.
  int page = 0;
  // Pressed before typing, in order, to make the field take text.
  std::vector<const char*> before = {};
  // The field is emptied first, as the user selects all of it and deletes it.
  bool emptied = false;
  // Pressed one by one after End, or after emptying; they must change the text, or the test stops
  // at its ASSERT_NE.
  std::vector<guint> keys;
  // Pressed after typing; none: Enter in the field.
  const char* button = nullptr;
  // Name of the widget whose text must equal the reason, and whose position is checked against the
  // field.
  const char* problem;
  // Expected word for word, both as the shown text and as the field's accessible description.
  const char* english;
  const char* spanish;
};

// Lets gtest print a parameter as its dialog name instead of dumping the struct's bytes,
// std::function included.
void PrintTo(const RefusalCase& value, std::ostream* out) {
  *out << value.dialog;
}

// Designated initializers must follow the member order of RefusalCase. CustomTunnelPort shows the
// two ways to submit: it has no button, so the test presses Enter in the field after typing 99999.
const RefusalCase kCases[] = {
    {.dialog = "NewFolder",
     .open = [](ScreenContext c) { async::spawn(sftp::askFolderName(c.root)); },
     .field = "sftp-folder-name",
     .keys = {GDK_KEY_a, GDK_KEY_slash, GDK_KEY_b},
     .button = "sftp-folder-create",
     .problem = "sftp-folder-name-problem",
     .english = "Directory name cannot contain path separators (/ or \\).",
     .spanish = "El nombre del directorio no puede contener separadores de ruta (/ o \\)."},
    {.dialog = "SnapshotName",
     .open =
         [](ScreenContext c) {
           async::spawn(snapshot_manager_dialog::showSnapshotManager(c, kDialogsVm));
         },
     .field = "snapshot-name",
     .tabs = "snapshot-tabs",
     .page = 1,
     .keys = {GDK_KEY_minus},
     .problem = "snapshot-name-message",
     .english = "Cannot end with a hyphen",
     .spanish = "No puede terminar con guión"},
    {.dialog = "CustomTunnelPort",
     .open = [](ScreenContext c) { async::spawn(showCustomTunnelDialog(c.root)); },
     .field = "custom-port-field",
     .keys = {GDK_KEY_9, GDK_KEY_9, GDK_KEY_9, GDK_KEY_9, GDK_KEY_9},
     .problem = "custom-port-refused",
     .english = "The port must be a number from 1 to 65535",
     .spanish = "El puerto debe ser un número del 1 al 65535"},
    {.dialog = "DatabasePort",
     .open =
         [](ScreenContext c) {
           // Two rows open this same panel with different fields; each test opens it anew.
           async::spawn(database_connection_panel::showDatabaseConnectionPanel(c, kDialogsVm));
         },
     .field = "database-port",
     .before = {"database-custom-port"},
     .emptied = true,
     .keys = {GDK_KEY_7, GDK_KEY_0, GDK_KEY_0, GDK_KEY_0, GDK_KEY_0},
     .button = "database-connect",
     .problem = "database-port-problem",
     .english = "The port must be a number from 1 to 65535",
     .spanish = "El puerto debe ser un número del 1 al 65535"},
    {.dialog = "DatabaseProfileName",
     .open =
         [](ScreenContext c) {
           async::spawn(database_connection_panel::showDatabaseConnectionPanel(c, kDialogsVm));
         },
     .field = "database-profile-name",
     .keys = {GDK_KEY_space},
     .button = "database-save-profile",
     .problem = "database-profile-name-problem",
     .english = "Please enter a profile name",
     .spanish = "Introduzca un nombre de perfil"},
    {.dialog = "RefreshSeconds",
     .open = [](ScreenContext c) { async::spawn(settings::showSettingsDialog(c)); },
     .field = "settings-custom-seconds",
     .before = {"settings-auto-refresh-switch", "settings-interval-custom"},
     .keys = {GDK_KEY_4},
     .button = "settings-custom-set",
     .problem = "settings-custom-seconds-problem",
     .english = "Interval must be between 5 and 600 seconds",
     .spanish = "El intervalo debe estar entre 5 y 600 segundos"},
    {.dialog = "SshfsUsername",
     .open =
         [](ScreenContext c) {
           async::spawn(sshfs_mount_dialog::showSshfsMountDialog(c, kDialogsVm, 40022));
         },
     .field = "sshfs-username",
     .emptied = true,
     .keys = {GDK_KEY_space},
     .button = "sshfs-mount",
     .problem = "sshfs-username-problem",
     .english = "Please enter a username",
     .spanish = "Introduzca un nombre de usuario"},
    {.dialog = "SshfsRemotePath",
     .open =
         [](ScreenContext c) {
           async::spawn(sshfs_mount_dialog::showSshfsMountDialog(c, kDialogsVm, 40022));
         },
     .field = "sshfs-remote-path",
     .emptied = true,
     .keys = {GDK_KEY_space},
     .problem = "sshfs-remote-path-problem",
     .english = "Please enter a remote path",
     .spanish = "Introduzca una ruta remota"},
    {.dialog = "WindowsUsername",
     .open =
         [](ScreenContext c) {
           async::spawn(windows_credentials_dialog::showWindowsCredentialsDialog(c, kDialogsVm));
         },
     .field = "windows-username",
     .emptied = true,
     .keys = {GDK_KEY_space},
     .button = "windows-generate",
     .problem = "windows-username-problem",
     .english = "Please enter a username",
     .spanish = "Introduzca un nombre de usuario"},
    {.dialog = "ManualInstanceProject",
     .open = [](ScreenContext c) { async::spawn(manual_instance::showManualInstanceDialog(c)); },
     .field = "manual-instance-project",
     .keys = {GDK_KEY_space},
     .button = "manual-instance-search",
     .problem = "manual-instance-project-message",
     .english = "Project ID is required",
     .spanish = "El ID del proyecto es obligatorio"},
};

// The parameter is a (row, spanish) pair, so every row runs as two separate tests.
class RefusedTextSaidTest : public DialogsTest,
                            public ::testing::WithParamInterface<std::tuple<RefusalCase, bool>> {
 protected:
  // The body leaves the theme dark after its last picture; resetting it here means the next test
  // starts light, whether the body finished or stopped at an ASSERT.
  void TearDown() override {
    useDarkTheme(false);
    DialogsTest::TearDown();
  }

  const RefusalCase& row() { return std::get<0>(GetParam()); }
  bool spanish() { return std::get<1>(GetParam()); }
  Gtk::Entry& field() { return dynamic_cast<Gtk::Entry&>(*byName(row().field)); }

  // An ASSERT inside a helper only returns from the helper, so each step is wrapped in
  // ASSERT_NO_FATAL_FAILURE, and the caller wraps this call again.
  void openDialog() {
    ASSERT_NO_FATAL_FAILURE(DialogsTest::openDialog(row().open, row().tabs, row().page));
    for (const char* name : row().before) {
      ASSERT_NO_FATAL_FAILURE(waitFor(name));
      // The pointer cast yields null for anything but a switch; a switch is toggled with
      // activate(), and every other name is pressed like a button.
      if (auto* toggle = dynamic_cast<Gtk::Switch*>(byName(name))) {
        toggle->activate();
        settle();
      } else {
        press(name);
      }
    }
    // The field is waited for only after the before steps, since those presses may be what brings
    // it up.
    ASSERT_NO_FATAL_FAILURE(waitFor(row().field));
    settle();
  }

  // Types as the keyboard does, after what the field holds, into the field with the focus.
  void type() {
    // Focus and settle first, so the focus change has landed before any key is sent.
    field().grab_focus();
    settle();
    if (row().emptied) {
      // Start 0 and end -1 select the whole text; the BackSpace then deletes the selection.
      // Otherwise End puts the cursor after the text, so the keys append to it.
      field().select_region(0, -1);
      ui::testing::pressKey(field(), GDK_KEY_BackSpace);
    } else {
      ui::testing::pressKey(field(), GDK_KEY_End);
    }
    for (guint key : row().keys) ui::testing::pressKey(field(), key);
    settle();
  }

  // Draws the root widget into an ARGB32 image of its allocated size and saves it as a PNG; for
  // example, NewFolder in Spanish and the dark theme gives refused-NewFolder-dark-es.png.
  void writePicture(const std::string& theme) {
    settle();
    Gtk::Widget& drawn = root();
    const int width = drawn.get_allocated_width();
    const int height = drawn.get_allocated_height();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(drawn.gobj(), cr);
    // The context is destroyed before the surface is written, so all drawing has reached the
    // image.
    cairo_destroy(cr);
    const std::filesystem::path folder(TORVANE_SCREENSHOT_DIR);
    // Does nothing if the folder already exists.
    std::filesystem::create_directories(folder);
    const std::string file = "refused-" + std::string(row().dialog) + "-" + theme + "-" +
                             (spanish() ? "es" : "en") + ".png";
    // EXPECT rather than ASSERT, so the surface below is still destroyed when the write fails.
    EXPECT_EQ(cairo_surface_write_to_png(surface, (folder / file).c_str()), CAIRO_STATUS_SUCCESS)
        << file;
    cairo_surface_destroy(surface);
  }
};

TEST_P(RefusedTextSaidTest, TheReasonIsSaidUnderTheFieldAndTheTypedTextIsKept) {
  // Set before the dialog opens, so the dialog is built in that language.
  useSpanish(spanish());
  ASSERT_NO_FATAL_FAILURE(openDialog());
  // Kept so the ASSERT_NE below proves the keys reached the field.
  const std::string before = field().get_text();
  type();
  const std::string typed = field().get_text();
  ASSERT_NE(typed, before) << "the keys reached the field";
  if (row().button != nullptr) {
    // A click takes the keyboard to the button.
    byName(row().button)->grab_focus();
    press(row().button);
  } else {
    ui::testing::pressKey(field(), GDK_KEY_Return);
  }
  settle();

  // The same expected text is checked below as the shown words and as the accessible description.
  const std::string reason = spanish() ? row().spanish : row().english;
  Gtk::Widget* problem = byName(row().problem);
  ASSERT_NE(problem, nullptr) << "the reason is shown";
  EXPECT_EQ(ui::textOf(*problem), reason);
  EXPECT_EQ(root().openDialogCount(), 1u) << "the dialog stays open";
  EXPECT_EQ(field().get_text(), typed) << "the typed text is kept";
  EXPECT_EQ(focusedName(), row().field) << "the keyboard is back in the field";
  EXPECT_EQ(snackbar(), "") << "said once, under the field";
  // A null description is turned into an empty string, so the comparison reports a mismatch
  // instead of reading through null.
  const char* description = atk_object_get_description(field().get_accessible()->gobj());
  EXPECT_EQ(description != nullptr ? description : "", reason) << "screen readers hear it";

  // Under the field: below its top, over its width, nothing else between them.
  int x = 0;
  int y = 0;
  // Translates the problem widget's origin into field coordinates: y is its top measured from the
  // field's top, and x is its left edge measured from the field's left.
  ASSERT_TRUE(problem->translate_coordinates(field(), 0, 0, x, y));
  EXPECT_GE(y, field().get_allocated_height()) << "below the field";
  // With a field 34 high, y must fall within 34 to 57.
  EXPECT_LT(y, field().get_allocated_height() + 24) << "right under it";
  // Together with the next check: its right edge lies past the field's left edge and its left edge
  // lies before the field's right edge, so the two overlap across the field's width.
  EXPECT_GT(x + problem->get_allocated_width(), 0);
  EXPECT_LT(x, field().get_allocated_width()) << "beside its width";
  // In sight: within what the scrolled page around it shows.
  for (Gtk::Widget* around = problem->get_parent(); around != nullptr;
       around = around->get_parent()) {
    // Only the nearest ScrolledWindow is checked (break below); if there is none, nothing here is
    // checked.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(around);
    if (scroller == nullptr) continue;
    ASSERT_TRUE(
        problem->translate_coordinates(*scroller, 0, problem->get_allocated_height(), x, y));
    // The bottom edge of the problem widget lies within the scroller's visible height.
    EXPECT_LE(y, scroller->get_allocated_height()) << "scrolled into view";
    ASSERT_TRUE(field().translate_coordinates(*scroller, 0, 0, x, y));
    // The field's top must also be in view, so the field and its reason are seen together.
    EXPECT_GE(y, 0) << "with its field";
    break;
  }

  writePicture("light");
  // settle() lets the new theme restyle the widgets before the dark picture is drawn.
  useDarkTheme(true);
  settle();
  writePicture("dark");
}

// Combine pairs every row with false (English) and true (Spanish): ten rows give twenty tests.
INSTANTIATE_TEST_SUITE_P(Fields, RefusedTextSaidTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           // For example, "DatabasePortSpanish"; the dialog names are alphanumeric
                           // and distinct, as gtest test names must be.
                           return std::string(std::get<0>(info.param).dialog) +
                                  (std::get<1>(info.param) ? "Spanish" : "English");
                         });

}  // namespace
}  // namespace torvane::app::features::connection_dialogs
