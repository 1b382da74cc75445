// The program draws nothing with OpenGL, yet on X11 the toolkit opens the display by probing the
// GL driver for its visuals, which maps the driver and its compiler (tens of MiB resident, and
// time at every start). These two bracket the display's opening so that the probe is skipped,
// unless the user chose a GDK_GL setting of their own; the programs started later get the
// environment the program was given.
#pragma once

// Before the toolkit is initialised, while the program has a single thread.
void skip_gl_probe_when_display_opens(void);
// Once the toolkit is initialised.
void restore_gl_setting_after_display_opened(void);
