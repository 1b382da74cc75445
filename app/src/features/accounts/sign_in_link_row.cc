/*
 * Shows the sign-in link the CLI printed: a wrapped note, then one line holding the link and a
 * copy button. For each link, setLink puts it either in the LinkButton (only for an https address
 * made of visible ASCII) or in a selectable monospace label. It also stores the escaped text in
 * copied_, which the copy button puts on the clipboard and confirms in a snackbar. The row starts
 * hidden with no_show_all set, so only setLink shows or hides it.
 */
#include "app/src/features/accounts/sign_in_link_row.h"

#include <algorithm>

#include "app/src/features/common/tool_widgets.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::accounts {
namespace {

// The address is long: the line shows its start and end, the tooltip all of it.
constexpr int kShownCharacters = 60;

// Only an https address of visible ASCII is handed to a browser.
bool isHttpsLink(const std::string& text) {
  constexpr std::string_view kScheme = "https://";
  return text.size() > kScheme.size() && text.compare(0, kScheme.size(), kScheme) == 0 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// One line with the middle ellipsized at 60 characters, so the start and the end of the address
// stay readable, and the whole address in the tooltip.
void showOnOneLine(Gtk::Label& label, const std::string& text) {
  label.set_text(text);
  label.set_tooltip_text(text);
  label.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  label.set_max_width_chars(kShownCharacters);
  label.set_single_line_mode(true);
}

}  // namespace

SignInLinkRow::SignInLinkRow(ui::RootLayer& root, const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      root_(root),
      copy_(common::iconButton("edit-copy-symbolic", ui::tr("Copy link"), name + "-copy-link")) {
  ui::named(note_, name + "-link-note");
  note_.set_line_wrap(true);
  note_.set_xalign(0);
  ui::addStyleClasses(note_, "secondary");
  pack_start(note_, Gtk::PACK_SHRINK);
  // Both widgets get the same name; setLink shows only one of them at a time.
  ui::named(opened_, name + "-link");
  ui::named(plain_, name + "-link");
  plain_.set_selectable(true);
  ui::addStyleClasses(plain_, "monospace");
  line_.pack_start(opened_, Gtk::PACK_EXPAND_WIDGET);
  line_.pack_start(plain_, Gtk::PACK_EXPAND_WIDGET);
  // copied_ is read when the button is clicked, so the copy is always of the link set last.
  copy_.signal_clicked().connect([this] {
    common::copyToClipboard(copied_);
    ui::showSnackbar(root_, ui::tr("Link copied to clipboard"), ui::Tone::success);
  });
  line_.pack_start(copy_, Gtk::PACK_SHRINK);
  pack_start(line_, Gtk::PACK_SHRINK);
  // show_all_children shows the parts, then no_show_all keeps an outer show_all from revealing the
  // row before a link is set.
  show_all_children();
  set_no_show_all(true);
  hide();
}

void SignInLinkRow::setLink(const std::optional<std::string>& link) {
  // Visibility is set before the early return, so a `nullopt` link hides the row.
  set_visible(link.has_value());
  if (!link) return;
  note_.set_text(ui::tr("If no browser opened, visit this link in any browser to sign in:"));
  // The label and the copy use the escaped visible text; only set_uri below receives the raw link,
  // and only when it passed isHttpsLink.
  copied_ = ui::visibleText(*link);
  const bool offered = isHttpsLink(*link);
  opened_.set_visible(offered);
  plain_.set_visible(!offered);
  if (offered) {
    opened_.set_uri(*link);
    opened_.set_label(copied_);
    // The one-line look is applied only when the LinkButton's child is a Label; otherwise its
    // default look stays.
    if (auto* label = dynamic_cast<Gtk::Label*>(opened_.get_child())) {
      showOnOneLine(*label, copied_);
    }
  } else {
    showOnOneLine(plain_, copied_);
  }
}

}  // namespace torvane::app::features::accounts
