// A window to drag from in the end-to-end tests: its label offers the file named on the command
// line, as a file list and as plain text. It prints "ready" once shown, and how each drag ended:
// "finished <accepted|refused> <action atom>" as the drop target's XdndFinished message said,
// then "end <action> <keep|delete>" as the toolkit tells it; or "cancel <reason>".
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>

static const char* action_name(GdkDragAction action) {
  if (action == 0) {
    return "none";
  }
  switch (action) {
    case GDK_ACTION_COPY:
      return "copy";
    case GDK_ACTION_MOVE:
      return "move";
    case GDK_ACTION_LINK:
      return "link";
    default:
      return "several";
  }
}

static GdkContentProvider* on_prepare(GtkDragSource* source, double x, double y, gpointer data) {
  (void)source;
  (void)x;
  (void)y;
  GFile* file = g_file_new_for_path(data);
  GdkFileList* files = gdk_file_list_new_from_array(&file, 1);
  GdkContentProvider* parts[] = {
      gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, files),
      gdk_content_provider_new_typed(G_TYPE_STRING, data),
  };
  g_boxed_free(GDK_TYPE_FILE_LIST, files);
  g_object_unref(file);
  return gdk_content_provider_new_union(parts, G_N_ELEMENTS(parts));
}

static void on_drag_end(GtkDragSource* source, GdkDrag* drag, gboolean delete_data, gpointer data) {
  (void)source;
  (void)data;
  printf("end %s %s\n", action_name(gdk_drag_get_selected_action(drag)),
         delete_data ? "delete" : "keep");
  fflush(stdout);
}

static gboolean on_drag_cancel(GtkDragSource* source, GdkDrag* drag, GdkDragCancelReason reason,
                               gpointer data) {
  (void)source;
  (void)drag;
  (void)data;
  printf("cancel %d\n", (int)reason);
  fflush(stdout);
  return FALSE;
}

// The toolkit keeps the selected action of the target's last status message even when the target
// then finishes the drop as refused, so the finish message itself is read here.
static gboolean on_xevent(GdkX11Display* x11_display, const XEvent* event, gpointer data) {
  (void)data;
  GdkDisplay* display = GDK_DISPLAY(x11_display);
  if (event->type == ClientMessage &&
      event->xclient.message_type ==
          gdk_x11_get_xatom_by_name_for_display(display, "XdndFinished")) {
    const Atom action = (Atom)event->xclient.data.l[2];
    printf("finished %s %s\n", (event->xclient.data.l[1] & 1) ? "accepted" : "refused",
           action == None ? "none" : gdk_x11_get_xatom_name_for_display(display, action));
    fflush(stdout);
  }
  return GDK_EVENT_PROPAGATE;
}

static void on_map(GtkWidget* window, gpointer data) {
  (void)window;
  (void)data;
  printf("ready\n");
  fflush(stdout);
}

static void on_activate(GtkApplication* app, gpointer path) {
  GtkWidget* window = gtk_application_window_new(app);
  GdkDisplay* display = gtk_widget_get_display(window);
  if (GDK_IS_X11_DISPLAY(display)) {
    g_signal_connect(display, "xevent", G_CALLBACK(on_xevent), NULL);
  }
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 240);
  GtkWidget* label = gtk_label_new("Drag me");
  gtk_widget_set_hexpand(label, TRUE);
  gtk_widget_set_vexpand(label, TRUE);

  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_signal_connect(source, "prepare", G_CALLBACK(on_prepare), path);
  g_signal_connect(source, "drag-end", G_CALLBACK(on_drag_end), NULL);
  g_signal_connect(source, "drag-cancel", G_CALLBACK(on_drag_cancel), NULL);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));

  gtk_window_set_child(GTK_WINDOW(window), label);
  g_signal_connect(window, "map", G_CALLBACK(on_map), NULL);
  gtk_window_present(GTK_WINDOW(window));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  GtkApplication* app = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), argv[1]);
  // The file is the program's own argument, not one for the application to open.
  char* args[] = {argv[0], NULL};
  const int status = g_application_run(G_APPLICATION(app), 1, args);
  g_object_unref(app);
  return status;
}
