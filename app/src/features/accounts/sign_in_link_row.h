// The link the CLI printed for its browser sign-in, shown where the sign-in waits: when no
// browser opened, the user opens it in any browser or copies it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/linkbutton.h>

#include <optional>
#include <string>

#include "platform/ui/root_layer.h"

namespace torvane::app::features::accounts {

// A note, the link on one line and a copy button, named `name` + "-link-note", "-link" and
// "-copy-link". The link is outside text: it is shown escaped, and offered as a link only when it
// is an https address.
class SignInLinkRow : public Gtk::Box {
 public:
  // A copy is told in `root`'s snackbar.
  SignInLinkRow(ui::RootLayer& root, const std::string& name);

  // Shows `link`, or hides the row for none.
  void setLink(const std::optional<std::string>& link);

 private:
  ui::RootLayer& root_;
  Gtk::Label note_;
  Gtk::Box line_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::LinkButton opened_;
  Gtk::Label plain_;
  Gtk::Button& copy_;
  std::string copied_;
};

}  // namespace torvane::app::features::accounts
