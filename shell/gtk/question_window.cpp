#include "shell/gtk/question_window.h"

#include <utility>

#include "shell/gtk/mnemonic.h"

namespace mt::shell::gtk {
namespace {

constexpr int kMargin = 20;
constexpr int kButtonSpacing = 8;
constexpr char kAnswerKey[] = "mt-question-answer";

}  // namespace

QuestionWindow& QuestionWindow::open(GtkWindow* parent, const std::string& title, int spacing,
                                     Answer answer) {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): freed in on_destroy, with the window
  return *new QuestionWindow(parent, title, spacing, std::move(answer));
}

QuestionWindow::QuestionWindow(GtkWindow* parent, const std::string& title, int spacing,
                               Answer answer)
    : window_(GTK_WINDOW(gtk_window_new())),
      content_(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, spacing)))),
      buttons_(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kButtonSpacing)),
      answer_(std::move(answer)) {
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_modal(window_, TRUE);
  gtk_window_set_transient_for(window_, parent);
  gtk_window_set_resizable(window_, FALSE);
  // Quit and Close Window reach the application from here too.
  gtk_window_set_application(window_, gtk_window_get_application(parent));
  // The question belongs to its window: it ends, dismissed, when that window is destroyed.
  g_signal_connect_object(parent, "destroy", G_CALLBACK(&gtk_window_destroy), window_,
                          G_CONNECT_SWAPPED);

  for (const auto margin : {&gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom,
                            &gtk_widget_set_margin_start, &gtk_widget_set_margin_end}) {
    margin(content_, kMargin);
  }
  gtk_widget_set_halign(buttons_, GTK_ALIGN_END);
  gtk_window_set_child(window_, content_);

  // Every way the window ends comes through here; a question not answered by then is dismissed.
  g_signal_connect(window_, "destroy", G_CALLBACK(&QuestionWindow::on_destroy), this);
  // Escape closes the window, which dismisses, as in the engine's own dialogs.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType{}),
                       gtk_named_action_new("window.close")));
  gtk_widget_add_controller(GTK_WIDGET(window_), keys);
}

QuestionWindow::~QuestionWindow() {
  g_object_unref(content_);
}

void QuestionWindow::add(GtkWidget* widget) {
  gtk_box_append(GTK_BOX(content_), widget);
}

GtkWidget* QuestionWindow::add_button(std::string_view words, bool answer) {
  GtkWidget* button = gtk_button_new_with_mnemonic(mnemonic(words).c_str());
  g_object_set_data(G_OBJECT(button), kAnswerKey, GINT_TO_POINTER(answer ? 1 : 0));
  g_signal_connect(button, "clicked", G_CALLBACK(&QuestionWindow::on_clicked), this);
  gtk_box_append(GTK_BOX(buttons_), button);
  return button;
}

void QuestionWindow::present(GtkWidget* default_widget, GtkWidget* focus) {
  gtk_box_append(GTK_BOX(content_), buttons_);
  gtk_window_set_default_widget(window_, default_widget);
  gtk_widget_grab_focus(focus);
  gtk_window_present(window_);
}

void QuestionWindow::give(bool answer) {
  if (!answered_) {
    answered_ = true;
    answer_(answer);
  }
}

void QuestionWindow::on_clicked(GtkButton* button, gpointer self) {
  auto* question = static_cast<QuestionWindow*>(self);
  question->give(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kAnswerKey)) != 0);
  gtk_window_destroy(question->window_);
}

void QuestionWindow::on_destroy(GtkWidget* /*window*/, gpointer self) {
  auto* question = static_cast<QuestionWindow*>(self);
  question->give(false);
  delete question;  // NOLINT(cppcoreguidelines-owning-memory): owned by the window's lifetime
}

}  // namespace mt::shell::gtk
