#pragma once
#include <gtk/gtk.h>

#include "invoke.hpp"

namespace brevolan::linux_platform {

// The read-only window queries: title, maximised state, inner size and scale factor.
Plugin window_plugin(GtkWindow* window, GtkWidget* content);

}  // namespace brevolan::linux_platform
