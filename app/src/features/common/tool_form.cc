/*
 * Builds the form widgets the tool dialogs share: tab pages in a scrolling column, a tile header
 * row, a labelled entry that remembers outside text, a tinted message box with an optional details
 * expander, and a button that swaps its icon for a spinner. Each widget is named from a caller's
 * base name with fixed suffixes, so its parts can be found by name. LabelledEntry's setOutsideText
 * and text work as a pair, and MessageBox's two-argument setText does the work behind its other
 * setters.
 */
#include "app/src/features/common/tool_form.h"

#include <utility>

#include "app/src/features/common/failure_words.h"
#include "app/src/features/common/tool_widgets.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {

void addToolTab(Gtk::Notebook& tabs, Gtk::Widget& page, Gtk::Widget& tab) {
  page.show();
  // show_all on the tab also reaches its icon and label children, while the page is shown alone
  // and its own children are left as they are.
  tab.show_all();
  tabs.append_page(page, tab);
}

ToolPage::ToolPage(const std::string& name, int spacing)
    : column_(Gtk::ORIENTATION_VERTICAL, spacing) {
  ui::named(*this, name);
  // The page never scrolls sideways, so its content must fit the width; it scrolls vertically only
  // when the column overflows.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_border_width(16);
  add(column_);
}

Gtk::Box& toolTileHeader(const std::string& iconName, const std::string& title,
                         const std::string& subtitle, bool current, const std::string& name) {
  auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  if (current) ui::addStyleClasses(icon, "tool-text-primary");
  header.pack_start(icon, Gtk::PACK_SHRINK);
  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto& titleLabel = ui::named(makeText(ui::visibleText(title)), name + "-title");
  if (current) ui::addStyleClasses(titleLabel, "bold");
  titles.pack_start(titleLabel, Gtk::PACK_SHRINK);
  auto& line =
      ui::named(makeText(ui::visibleText(subtitle), "secondary small"), name + "-subtitle");
  // Middle ellipsis keeps both the start and the end of a long path or name in view.
  line.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  titles.pack_start(line, Gtk::PACK_SHRINK);
  header.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  if (current) {
    auto& chip =
        // TRANSLATORS: marks the value now in use.
        ui::named(makeText(ui::tr("Current"),
                           ui::tintedChipClasses(ui::hueClassOf(ui::palette::blue)) + " small"),
                  name + "-current");
    chip.set_valign(Gtk::ALIGN_CENTER);
    header.pack_end(chip, Gtk::PACK_SHRINK);
  }
  return header;
}

LabelledEntry::LabelledEntry(const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), problem_(entry_, name + "-problem") {
  label_.set_xalign(0);
  ui::addStyleClasses(label_, "medium small");
  ui::named(entry_, name);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(entry_, Gtk::PACK_SHRINK);
  pack_start(problem_, Gtk::PACK_SHRINK);
}

void LabelledEntry::setLabel(const std::string& label) {
  label_.set_text(label);
  ui::captionField(label_, entry_);
}

void LabelledEntry::setHint(const std::string& hint) {
  entry_.set_placeholder_text(hint);
}

void LabelledEntry::setOutsideText(const std::string& text) {
  outside_ = text;
  // The shown form is kept so that text() can tell whether the entry still holds it unedited.
  outsideShown_ = ui::visibleText(text);
  entry_.set_text(outsideShown_);
}

std::string LabelledEntry::text() const {
  const std::string typed = entry_.get_text().raw();
  // If the outside text held characters that visibleText shows differently, the entry holds the
  // escaped form; while it is unchanged, the original comes back instead. After any edit, the
  // typed text is returned as it is, and typing the exact escaped form by hand also yields the
  // original.
  return typed == outsideShown_ ? outside_ : typed;
}

MessageBox::MessageBox(const std::string& iconName, ui::Argb hue, const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  ui::named(*this, name);
  ui::addStyleClasses(*this, ui::tintedChipClasses(ui::hueClassOf(hue)) + " tool-message");
  icon_.set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  icon_.set_valign(Gtk::ALIGN_START);
  text_.set_xalign(0);
  text_.set_line_wrap(true);
  text_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::selectableText(text_);
  // A long failure shows its first lines; the whole text is in the tooltip and can be copied.
  text_.set_lines(6);
  text_.set_ellipsize(Pango::ELLIPSIZE_END);
  ui::named(text_, name + "-text");
  ui::named(details_, name + "-details");
  details_.set_label(ui::tr("Details"));
  ui::named(detailsText_, name + "-details-text");
  detailsText_.set_xalign(0);
  detailsText_.set_line_wrap(true);
  detailsText_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::selectableText(detailsText_);
  details_.add(detailsText_);
  pack_start(icon_, Gtk::PACK_SHRINK);
  column_.pack_start(text_, Gtk::PACK_SHRINK);
  column_.pack_start(details_, Gtk::PACK_SHRINK);
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  // show_all_children makes every child visible first; no_show_all then keeps a later show_all
  // from revealing the details, so only setText decides whether they show.
  show_all_children();
  details_.set_no_show_all(true);
  details_.hide();
}

void MessageBox::setText(const std::string& text) {
  // Empty details hide the expander.
  setText(text, {});
}

void MessageBox::setFailure(const std::string& shown) {
  // failureWords splits the failure into readable words and the raw text shown under Details.
  const FailureWords told = failureWords(shown);
  setText(told.words, told.details);
}

void MessageBox::setText(const std::string& text, const std::string& details) {
  const std::string shown = ui::visibleLines(text);
  const std::string shownDetails = ui::visibleLines(details);
  text_.set_text(shown);
  // The tooltip carries the whole text, since the label stops at six lines with an ellipsis.
  text_.set_tooltip_text(shown);
  // Told again as it was, opened details stay open.
  if (detailsText_.get_text() != shownDetails) details_.set_expanded(false);
  detailsText_.set_text(shownDetails);
  // Visibility tests the raw details, so any non-empty string shows the expander.
  details_.set_visible(!details.empty());
}

BusyButton::BusyButton(std::string iconName, const std::string& name)
    : iconName_(std::move(iconName)) {
  ui::named(*this, name);
  // The icon name is kept in iconName_ so that setBusy can put this icon back after the spinner.
  set_image_from_icon_name(iconName_, Gtk::ICON_SIZE_BUTTON);
  set_always_show_image(true);
}

void BusyButton::setBusy(bool busy) {
  // showBusy makes the button insensitive while busy and swaps its image for a spinner; on false
  // it restores iconName_ and sensitivity.
  showBusy(*this, busy, iconName_);
}

}  // namespace torvane::app::features::common
