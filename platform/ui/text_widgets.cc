/*
 * Builds the shared text widgets. LimitedText puts the text, run together, in an ellipsized
 * summary label capped at a line count and keeps the full text in a selectable label inside an
 * expander. After each layout, and after each setText(), showDetailsWhenCut() asks Pango whether
 * the summary was cut and sets the tooltip and the expander's visibility from that. Banner places
 * one LimitedText, with details offered, beside the tone's icon.
 */
#include "platform/ui/text_widgets.h"

#include <glibmm/main.h>
#include <sigc++/adaptors/track_obj.h>

#include "platform/ui/after_layout.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {
namespace {

constexpr int kBannerIconPixels = 20;

const char* iconOf(Tone tone) {
  switch (tone) {
    case Tone::neutral:
      return "dialog-information-symbolic";
    case Tone::success:
      return "object-select-symbolic";
    case Tone::warning:
      return "dialog-warning-symbolic";
    case Tone::error:
      return "dialog-error-symbolic";
  }
  // Reached only by a Tone value outside the listed cases.
  return "dialog-information-symbolic";
}

void wrapLikeProse(Gtk::Label& label, int maxWidthChars) {
  label.set_xalign(0);
  label.set_line_wrap(true);
  // Word-and-char mode breaks inside a word only when the word does not fit on a line.
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label.set_max_width_chars(maxWidthChars);
}

// One paragraph, so that a line limit counts the lines of the whole text.
std::string runTogether(const std::string& text) {
  std::string joined;
  joined.reserve(text.size());
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // Each run of line breaks becomes one space, and none is added at the start: "\nA\r\n\r\nB"
      // gives "A B".
      if (!joined.empty() && joined.back() != ' ') joined += ' ';
    } else {
      joined += c;
    }
  }
  return joined;
}

}  // namespace

void selectableText(Gtk::Label& label) {
  label.set_selectable(true);
  label.set_can_focus(false);
}

Gtk::Label& wrappedLabel(const std::string& text, std::string_view classes, int maxWidthChars) {
  auto& label = styled(*Gtk::manage(new Gtk::Label(text)), classes);
  wrapLikeProse(label, maxWidthChars);
  return label;
}

LimitedText::LimitedText(int lines, bool offerDetails, int maxWidthChars)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), offerDetails_(offerDetails) {
  named(summary_, "limited-text");
  wrapLikeProse(summary_, maxWidthChars);
  summary_.set_lines(lines);
  summary_.set_ellipsize(Pango::ELLIPSIZE_END);
  pack_start(summary_, Gtk::PACK_SHRINK);

  named(details_, "limited-text-details");
  details_.set_label(tr("Details"));
  wrapLikeProse(full_, maxWidthChars);
  selectableText(full_);
  details_.add(full_);
  full_.show();
  // Kept out of show_all(), so the expander appears only when showDetailsWhenCut() makes it
  // visible.
  details_.set_no_show_all(true);
  pack_start(details_, Gtk::PACK_SHRINK);
  // Whether the text was cut is known once it is laid out at its width.
  summary_.signal_size_allocate().connect([this](Gtk::Allocation&) {
    // Several allocations before the next layout pass share one pending check.
    if (checkPending_) return;
    checkPending_ = true;
    // Tracked: a text destroyed meanwhile is not checked.
    ui::afterLayout(sigc::track_obj(
        [this] {
          checkPending_ = false;
          showDetailsWhenCut();
        },
        *this));
  });
}

void LimitedText::setText(const std::string& text) {
  setText(text, {});
}

void LimitedText::setText(const std::string& text, const std::string& details) {
  // Banners and snackbars carry outside failures and names.
  text_ = visibleLines(text);
  givenDetails_ = visibleLines(details);
  summary_.set_text(runTogether(text_));
  full_.set_text(givenDetails_.empty() ? text_ : givenDetails_);
  // Each new text starts with its details collapsed.
  details_.set_expanded(false);
  // Checked now against the current layout, and again after the next allocation.
  showDetailsWhenCut();
}

void LimitedText::showDetailsWhenCut() {
  const Glib::RefPtr<Pango::Layout> layout = summary_.get_layout();
  const bool cut = layout && layout->is_ellipsized();
  if (cut) {
    summary_.set_tooltip_text(text_);
  } else {
    summary_.set_has_tooltip(false);
  }
  // Given details always show the expander; otherwise it appears only when the text was cut and
  // this text offers details.
  details_.set_visible(!givenDetails_.empty() || (offerDetails_ && cut));
}

Banner::Banner(Tone tone, int lines)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), text_(lines, true, 50) {
  addStyleClasses(*this, "banner " + styleClassOf(tone));
  icon_.set_from_icon_name(iconOf(tone), Gtk::ICON_SIZE_BUTTON);
  icon_.set_pixel_size(kBannerIconPixels);
  icon_.set_valign(Gtk::ALIGN_START);
  addStyleClasses(icon_, styleClassOf(tone));
  pack_start(icon_, Gtk::PACK_SHRINK);
  addStyleClasses(text_.summary(), styleClassOf(tone));
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
}

void Banner::setText(const std::string& text) {
  text_.setText(text);
}

void Banner::setText(const std::string& text, const std::string& details) {
  text_.setText(text, details);
}

}  // namespace torvane::ui
