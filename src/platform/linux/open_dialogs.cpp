#include "open_dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace brevolan::linux_platform {

void cancel_open_dialogs() {
    const std::unique_ptr<GList, decltype(&g_list_free)> toplevels(gtk_window_list_toplevels(), &g_list_free);
    for (GList* item = toplevels.get(); item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(window))
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
    }
}

}  // namespace brevolan::linux_platform
