/* The engine's floor: a GTK window holding a web view with default settings that loads the
 * address given on the command line, maximised like the app's window. Its one addition: the
 * certificate file given second is trusted for localhost, whose server presents a self-signed
 * one.
 *
 *     mt-bench-baseline https://localhost:PORT/ CERTIFICATE.pem
 *
 * For the bench's start-up timeline it notes the moments the app notes too, on the monotonic
 * clock, and writes them when it ends (SIGTERM ends it as the app's quit does) to the file named
 * by MT_BENCH_TIMELINE, in the app's format (shell/startup_timeline.h).
 */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdio.h>
#include <webkit/webkit.h>

static struct {
  const char* name;
  gint64 microseconds;
} marks[8];
static guint mark_count;

static void mark(const char* name) {
  if (mark_count < G_N_ELEMENTS(marks)) {
    marks[mark_count].name = name;
    marks[mark_count].microseconds = g_get_monotonic_time();
    ++mark_count;
  }
}

static void write_marks(void) {
  const char* path = g_getenv("MT_BENCH_TIMELINE");
  FILE* file = path == NULL ? NULL : fopen(path, "w");
  if (file == NULL) {
    return;
  }
  for (guint i = 0; i < mark_count; ++i) {
    fprintf(file, "%s %" G_GINT64_FORMAT "\n", marks[i].name, marks[i].microseconds * 1000);
  }
  fclose(file);
}

static gboolean quit(gpointer loop) {
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
  mark("program-entered");
  if (argc != 3) {
    g_printerr("usage: %s URL CERTIFICATE.pem\n", argv[0]);
    return 2;
  }
  gtk_init();
  mark("toolkit-ready");
  GError* error = NULL;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(argv[2], &error);
  if (certificate == NULL) {
    g_printerr("%s: %s\n", argv[2], error->message);
    return 1;
  }
  webkit_network_session_allow_tls_certificate_for_host(webkit_network_session_get_default(),
                                                        certificate, "localhost");
  mark("engine-started");

  GtkWidget* window = gtk_window_new();
  mark("window-created");
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_maximize(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  mark("load-requested");
  gtk_window_present(GTK_WINDOW(window));
  mark("window-shown");

  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
  g_unix_signal_add(SIGTERM, quit, loop);
  g_main_loop_run(loop);
  write_marks();
  return 0;
}
