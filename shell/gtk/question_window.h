#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

namespace mt::shell::gtk {

// One question to the person in a modal window over a main window, answered once. The window is
// transient for its parent and ends with it, belongs to the application (so the application's
// shortcuts reach it), and has the same margins and row of buttons whichever question it asks.
class QuestionWindow {
 public:
  // Gets the answer exactly once: what the person's button says, or false when the question is
  // dismissed (Escape, the window's close button, the parent's closing). The widgets added to
  // the window are still alive when it is called.
  using Answer = std::function<void(bool)>;

  // Makes the window, titled `title`, with its content `spacing` apart. It is freed with the
  // window; nothing shows until `present`.
  static QuestionWindow& open(GtkWindow* parent, const std::string& title, int spacing,
                              Answer answer);

  QuestionWindow(const QuestionWindow&) = delete;
  QuestionWindow& operator=(const QuestionWindow&) = delete;

  // Adds `widget` below what was added before.
  void add(GtkWidget* widget);
  // Adds a button to the row under the content, after those added before: `words` with their
  // first letter as its mnemonic, closing the window with `answer`.
  GtkWidget* add_button(std::string_view words, bool answer);
  // Shows the window with `default_widget` as where Return lands and the keyboard on `focus`.
  void present(GtkWidget* default_widget, GtkWidget* focus);

 private:
  QuestionWindow(GtkWindow* parent, const std::string& title, int spacing, Answer answer);
  ~QuestionWindow();

  void give(bool answer);
  static void on_clicked(GtkButton* button, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);

  GtkWindow* window_;
  // Held beyond the window's own reference: the window lets go of its child before it reports
  // that it is destroyed, and a dismissed answer may still read the widgets.
  GtkWidget* content_;
  GtkWidget* buttons_;
  Answer answer_;
  bool answered_ = false;
};

}  // namespace mt::shell::gtk
