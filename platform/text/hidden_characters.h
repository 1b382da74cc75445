// The one rule of which characters outside text may not carry as they are into what we show on a
// screen or write to a file: they would move a terminal, reorder the text around them or show
// nothing, so that a value could hide or forge what stands beside it. Whoever shows or writes the
// text escapes them.
#pragma once

namespace torvane::text {

// Whether the character is a control (C0, DEL, C1), a bidirectional control, or a format
// character or filler that is drawn as nothing (zero-width characters, soft hyphen, tags, …).
bool isHiddenCharacter(char32_t c);

}  // namespace torvane::text
