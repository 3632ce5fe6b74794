#pragma once
#include <gtk/gtk.h>

namespace brevolan::linux_platform {

// Whether the web view shows one of the boxes it draws over the page as children of its own:
// a message box, a question before leaving, a login. The page waits while one shows and hears
// nothing of what goes to it.
bool shows_box(GtkWidget* view);

}  // namespace brevolan::linux_platform
