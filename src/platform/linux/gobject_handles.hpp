#pragma once
// Owning handles for the GLib objects, errors, strings and GTK toplevels the shell holds.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <memory>

namespace brevolan::linux_platform {

struct GObjectUnref {
    void operator()(gpointer p) const { if (p) g_object_unref(p); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

// A toplevel widget belongs to GTK; destroying it releases it and its children.
struct WidgetDestroy {
    void operator()(GtkWidget* w) const { gtk_widget_destroy(w); }
};
using ToplevelPtr = std::unique_ptr<GtkWidget, WidgetDestroy>;

}  // namespace brevolan::linux_platform
