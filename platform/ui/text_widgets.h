// The labels every dialog and screen shares: a wrapping label, a text limited to a few lines with
// the whole of it one step away, and a banner (a tinted box with an icon and such a text).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/expander.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>
#include <string_view>

#include "platform/ui/tone.h"

namespace torvane::ui {

// A left-aligned label that wraps at word boundaries (inside a word too when it is longer than a
// line, as addresses and paths are), at most `maxWidthChars` wide; coloured and sized by
// `classes`. Managed.
Gtk::Label& wrappedLabel(const std::string& text, std::string_view classes = {},
                         int maxWidthChars = 60);

// Lets the label's text be selected with the pointer and copied from its menu, without making it
// a stop of Tab: the keyboard goes from control to control, and a label it reached would show its
// whole text selected.
void selectableText(Gtk::Label& label);

// A text shown in at most `lines` lines, its paragraphs run together and an ellipsis where it is
// cut, so a long failure never takes over the window. The whole text is one step away: in the
// tooltip and, with `offerDetails`, under a "Details" expander shown only when the text was cut,
// where it can be selected. A text given with its details (a failure's raw text behind the words
// it is shown in) offers them under "Details" whether or not the text was cut.
class LimitedText : public Gtk::Box {
 public:
  LimitedText(int lines, bool offerDetails, int maxWidthChars = 60);

  void setText(const std::string& text);
  // No expander when `details` is empty and the text is not cut.
  void setText(const std::string& text, const std::string& details);
  const std::string& text() const { return text_; }
  // The shortened text ("limited-text"); the expander is "limited-text-details".
  Gtk::Label& summary() { return summary_; }
  Gtk::Expander& details() { return details_; }

 private:
  void showDetailsWhenCut();

  std::string text_;
  std::string givenDetails_;
  bool offerDetails_;
  bool checkPending_ = false;
  Gtk::Label summary_;
  Gtk::Expander details_;
  Gtk::Label full_;
};

// A tinted box ("banner tone-…") with the tone's icon and a text limited to `lines` lines, its
// whole text under "Details" when cut. Its text and icon take the tone's colour.
class Banner : public Gtk::Box {
 public:
  explicit Banner(Tone tone, int lines = 3);

  void setText(const std::string& text);
  void setText(const std::string& text, const std::string& details);
  LimitedText& text() { return text_; }

 private:
  Gtk::Image icon_;
  LimitedText text_;
};

}  // namespace torvane::ui
