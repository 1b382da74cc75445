// Form pieces of the instance tools' dialogs: a labelled text field, a box that carries a message
// in a hue (information, a failure, a success), and a button whose icon turns into a spinner
// while its action runs.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/expander.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

#include "platform/ui/colour.h"
#include "platform/ui/field_problem.h"

namespace torvane::app::features::common {

// The form pieces' style classes (in the application's style sheet): "tool-message" pads a
// message box, "tool-chip" rounds a toggle button, "tool-current" tints what belongs to the
// dialog's own VM, "tool-filled-<hue>" fills a button with a hue.

// Adds a page with its tab. Both are shown first: a notebook hides the tab of a page that is
// hidden when it is added.
void addToolTab(Gtk::Notebook& tabs, Gtk::Widget& page, Gtk::Widget& tab);

// A tab's page: a column that scrolls vertically, with the dialogs' inner margin.
class ToolPage : public Gtk::ScrolledWindow {
 public:
  ToolPage(const std::string& name, int spacing);

 protected:
  Gtk::Box& column() { return column_; }

 private:
  Gtk::Box column_;
};

// The row an expandable tile of a list shows closed: an icon, the title with a line under it, and
// a "Current" chip when the entry belongs to the dialog's own VM, whose title is then bold and
// whose icon takes the primary colour. The title and the subtitle come from outside (the cloud's
// names, stored names, paths) and are shown escaped. Managed; widget names start with `name`.
Gtk::Box& toolTileHeader(const std::string& iconName, const std::string& title,
                         const std::string& subtitle, bool current, const std::string& name);

// The label above its entry, and under it the line that says why its text was refused (`name` +
// "-problem"); all belong to the field.
class LabelledEntry : public Gtk::Box {
 public:
  explicit LabelledEntry(const std::string& name);

  void setLabel(const std::string& label);
  void setHint(const std::string& hint);
  // Fills the field with a text from outside (the CLI's account, a name derived from it), shown
  // as ui::visibleText shows it.
  void setOutsideText(const std::string& text);
  // What the field holds: the outside text as it came while the field still shows it unchanged.
  std::string text() const;
  Gtk::Entry& entry() { return entry_; }
  Gtk::Label& label() { return label_; }
  ui::FieldProblem& problem() { return problem_; }

 private:
  Gtk::Label label_;
  Gtk::Entry entry_;
  ui::FieldProblem problem_;
  std::string outside_;
  std::string outsideShown_;
};

// An icon beside a wrapped text, on the hue's tint. The text can be selected and copied; a long one
// shows its first lines, and all of it in its tooltip. A failure shows its words, and its raw text
// under a "Details" expander (`name` + "-details").
class MessageBox : public Gtk::Box {
 public:
  MessageBox(const std::string& iconName, ui::Argb hue, const std::string& name);

  // Texts that may carry outside text, drawn as ui::visibleLines shows them.
  void setText(const std::string& text);
  // Words, and the raw text behind them under "Details" (none when it is empty).
  void setText(const std::string& text, const std::string& details);
  // `shown` as failureWords tells it.
  void setFailure(const std::string& shown);
  const Gtk::Label& text() const { return text_; }

 private:
  Gtk::Image icon_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label text_;
  Gtk::Expander details_;
  Gtk::Label detailsText_;
};

// A button with an icon before its text, whose icon is a spinner while its action runs
// (showBusy); it cannot be pressed meanwhile.
class BusyButton : public Gtk::Button {
 public:
  BusyButton(std::string iconName, const std::string& name);

  void setText(const std::string& text) { set_label(text); }
  void setBusy(bool busy);

 private:
  std::string iconName_;
};

}  // namespace torvane::app::features::common
