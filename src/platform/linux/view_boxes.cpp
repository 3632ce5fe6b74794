#include "view_boxes.hpp"

namespace brevolan::linux_platform {

bool shows_box(GtkWidget* view) {
    bool found = false;
    gtk_container_forall(
        GTK_CONTAINER(view),
        [](GtkWidget* child, gpointer found) {
            if (gtk_widget_get_visible(child)) *static_cast<bool*>(found) = true;
        },
        &found);
    return found;
}

}  // namespace brevolan::linux_platform
