/* The engine's floor: a GTK window holding a web view with default settings that loads the
 * address given on the command line, maximised like the app's window. Its one addition: the
 * certificate file given second is trusted for localhost, whose server presents a self-signed
 * one.
 *
 *     mt-bench-baseline https://localhost:PORT/ CERTIFICATE.pem
 */
#include <gtk/gtk.h>
#include <webkit/webkit.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    g_printerr("usage: %s URL CERTIFICATE.pem\n", argv[0]);
    return 2;
  }
  gtk_init();
  GError* error = NULL;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(argv[2], &error);
  if (certificate == NULL) {
    g_printerr("%s: %s\n", argv[2], error->message);
    return 1;
  }
  webkit_network_session_allow_tls_certificate_for_host(webkit_network_session_get_default(),
                                                        certificate, "localhost");

  GtkWidget* window = gtk_window_new();
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(GTK_WINDOW(window), view);
  gtk_window_maximize(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_window_present(GTK_WINDOW(window));

  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
  g_main_loop_run(loop);
  return 0;
}
