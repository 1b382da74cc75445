// Copying a secret (a password) to the desktop's clipboard without leaving it there: it is offered
// as text with the mark password managers and clipboard histories honour
// (x-kde-passwordManagerHint: secret), never put on the primary selection, and emptied after a
// while or when the application ends, but only while the clipboard still holds it from us.
#pragma once

#include <chrono>
#include <string>

#include "platform/async/clock.h"

namespace torvane::ui {

// Replaces the clipboard's content with `secret`. After `wipeAfter` on `clock` the clipboard is
// set to the empty text if this secret is still ours there; a later copy, by us or anyone, is left
// alone. False when the clipboard could not be taken.
bool copySecretToClipboard(async::Clock& clock, std::string secret,
                           std::chrono::milliseconds wipeAfter);

// Empties the clipboard now if it holds a secret of ours; for the application's end.
void wipeOwnedSecret();

// Whether the clipboard holds a secret of ours.
bool ownsSecret();

}  // namespace torvane::ui
