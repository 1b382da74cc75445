// The desktop program's registration of its native plug-ins. Written by hand: the list is fixed
// and short, so nothing generates it.
#pragma once

#include "torvane/engine/engine.h"

G_BEGIN_DECLS

// Registers the four native plug-ins with `registry`, in a fixed order. A plug-in for which the
// registry gives no registrar is skipped with a warning.
void register_plugins(TorvanePluginRegistry* registry);

G_END_DECLS
