#include "shell/gtk/drops.h"

#include <string>
#include <utility>
#include <vector>

namespace mt::shell::gtk {
namespace {

constexpr char kTakeoverKey[] = "mt-drop-takeover";
constexpr auto kNoAction = static_cast<GdkDragAction>(0);

// The host's side of the drags over one view; the view owns it.
struct Takeover {
  DragHandler handler;
  // Numbers the drags, so that files read late for one drag never speak for a later one.
  unsigned drag = 0;
  // Whether the handler has heard of the current drag, and whether that drag has ended.
  bool entered = false;
  bool ended = false;
};

Takeover* takeover_of(GtkWidget* view) {
  return view == nullptr ? nullptr
                         : static_cast<Takeover*>(g_object_get_data(G_OBJECT(view), kTakeoverKey));
}

// Calls the handler on a copy, with the view held: a handler that closes the window, or releases
// the drops, must not free what is running or what is read after it returns.
DragAnswer report(GtkWidget* view, Takeover& takeover, DragNotice notice) {
  DragHandler handler = takeover.handler;
  if (!handler) {
    return {false, false};
  }
  g_object_ref(view);
  const DragAnswer answer = handler(std::move(notice));
  g_object_unref(view);
  return answer;
}

GdkDragAction action_of(const DragAnswer& answer) {
  return answer.copy ? GDK_ACTION_COPY : kNoAction;
}

bool carries_files(GdkDrop* drop) {
  return gdk_content_formats_contain_gtype(gdk_drop_get_formats(drop), GDK_TYPE_FILE_LIST);
}

// A read of the dragged files, for the enter or the drop notice of one drag.
struct Read {
  GWeakRef view{};
  GdkDrop* drop = nullptr;
  unsigned drag = 0;
  DragKind kind = DragKind::enter;
  DragPosition position;
};

void report_enter(GtkWidget* view, unsigned drag, std::vector<std::string> paths,
                  DragPosition position) {
  Takeover* takeover = takeover_of(view);
  if (takeover == nullptr || takeover->drag != drag || takeover->entered || takeover->ended) {
    return;
  }
  takeover->entered = true;
  report(view, *takeover, drag_notice(DragKind::enter, std::move(paths), position));
}

// Finishes the drop, exactly once, with what the handler answered; a view that has gone by now
// takes nothing.
void finish_drop(GtkWidget* view, GdkDrop* drop, unsigned drag, std::vector<std::string> paths,
                 DragPosition position) {
  DragAnswer answer{false, false};
  if (Takeover* takeover = takeover_of(view)) {
    // Held so that the takeover outlives a handler that closes the window on the enter.
    g_object_ref(view);
    // A drop that came before the files of its enter were read is still entered first.
    if (takeover->drag == drag && !takeover->entered) {
      takeover->entered = true;
      report(view, *takeover, drag_notice(DragKind::enter, paths, position));
    }
    answer = report(view, *takeover, drag_notice(DragKind::drop, std::move(paths), position));
    g_object_unref(view);
  }
  gdk_drop_finish(drop, answer.copy && answer.success ? GDK_ACTION_COPY : kNoAction);
}

std::vector<std::string> paths_in(const GValue* value) {
  std::vector<std::string> paths;
  GSList* files = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value)));
  for (GSList* item = files; item != nullptr; item = item->next) {
    // Files with no local path (a remote location, say) are nothing the host can open.
    if (char* path = g_file_get_path(G_FILE(item->data))) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_slist_free(files);
  return paths;
}

void on_files_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<Read*>(data);
  std::vector<std::string> paths;
  GError* error = nullptr;
  if (const GValue* value = gdk_drop_read_value_finish(GDK_DROP(source), result, &error)) {
    paths = paths_in(value);
  } else {
    g_clear_error(&error);
  }
  auto* view = static_cast<GtkWidget*>(g_weak_ref_get(&read->view));
  if (read->kind == DragKind::drop) {
    finish_drop(view, read->drop, read->drag, std::move(paths), read->position);
  } else if (view != nullptr) {
    report_enter(view, read->drag, std::move(paths), read->position);
  }
  if (view != nullptr) {
    g_object_unref(view);
  }
  g_weak_ref_clear(&read->view);
  g_object_unref(read->drop);
  delete read;  // NOLINT(cppcoreguidelines-owning-memory): made for this read alone
}

void read_files(GtkWidget* view, GdkDrop* drop, unsigned drag, DragKind kind,
                DragPosition position) {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): freed in on_files_read
  auto* read = new Read{{}, GDK_DROP(g_object_ref(drop)), drag, kind, position};
  g_weak_ref_init(&read->view, view);
  gdk_drop_read_value_async(drop, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, nullptr, &on_files_read,
                            read);
}

gboolean on_accept(GtkDropTargetAsync* /*target*/, GdkDrop* /*drop*/, gpointer /*data*/) {
  return TRUE;
}

GdkDragAction on_enter(GtkDropTargetAsync* target, GdkDrop* drop, double x, double y,
                       gpointer /*data*/) {
  GtkWidget* view = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(target));
  Takeover* takeover = takeover_of(view);
  if (takeover == nullptr) {
    return kNoAction;
  }
  const unsigned drag = ++takeover->drag;
  takeover->entered = false;
  takeover->ended = false;
  if (carries_files(drop)) {
    // The handler hears of the drag once its files are read; until then the drag is answered
    // as a drag it will take.
    read_files(view, drop, drag, DragKind::enter, {x, y});
    return takeover->handler ? GDK_ACTION_COPY : kNoAction;
  }
  takeover->entered = true;
  return action_of(report(view, *takeover, drag_notice(DragKind::enter, {}, {x, y})));
}

GdkDragAction on_motion(GtkDropTargetAsync* target, GdkDrop* /*drop*/, double x, double y,
                        gpointer /*data*/) {
  GtkWidget* view = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(target));
  Takeover* takeover = takeover_of(view);
  if (takeover == nullptr) {
    return kNoAction;
  }
  if (!takeover->entered || takeover->ended) {
    return takeover->handler ? GDK_ACTION_COPY : kNoAction;
  }
  return action_of(report(view, *takeover, drag_notice(DragKind::over, {}, {x, y})));
}

// After a drop the toolkit still sends a leave, late: as the next drag arrives. The drop has
// already ended that drag for the handler.
void on_leave(GtkDropTargetAsync* target, GdkDrop* /*drop*/, gpointer /*data*/) {
  GtkWidget* view = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(target));
  Takeover* takeover = takeover_of(view);
  if (takeover == nullptr || takeover->ended) {
    return;
  }
  takeover->ended = true;
  if (takeover->entered) {
    report(view, *takeover, drag_notice(DragKind::leave, {}, {}));
  }
}

gboolean on_drop(GtkDropTargetAsync* target, GdkDrop* drop, double x, double y, gpointer /*data*/) {
  GtkWidget* view = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(target));
  Takeover* takeover = takeover_of(view);
  const unsigned drag = takeover == nullptr ? 0 : takeover->drag;
  if (takeover != nullptr) {
    takeover->ended = true;
  }
  if (takeover != nullptr && carries_files(drop)) {
    read_files(view, drop, drag, DragKind::drop, {x, y});
  } else {
    finish_drop(view, drop, drag, {}, {x, y});
  }
  return TRUE;
}

}  // namespace

void take_over_drops(WebKitWebView* view, DragHandler handler) {
  GtkWidget* widget = GTK_WIDGET(view);
  // The engine receives drags through drop controllers it adds to the view itself, and hands
  // every event to the page and dropped files to its own loader. A controller of ours in the
  // capture phase sees the drag first but cannot stop the engine's from seeing it too, so the
  // engine's are removed and ours is the only one. This relies on the engine adding them when
  // the view is made, which is why it runs right after that.
  std::vector<GtkEventController*> engine_targets;
  GListModel* controllers = gtk_widget_observe_controllers(widget);
  for (guint i = 0, count = g_list_model_get_n_items(controllers); i < count; ++i) {
    auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
    if (GTK_IS_DROP_TARGET_ASYNC(controller) || GTK_IS_DROP_TARGET(controller)) {
      engine_targets.push_back(controller);
    } else {
      g_object_unref(controller);
    }
  }
  g_object_unref(controllers);
  for (GtkEventController* controller : engine_targets) {
    gtk_widget_remove_controller(widget, controller);
    g_object_unref(controller);
  }

  g_object_set_data_full(G_OBJECT(view), kTakeoverKey, new Takeover{std::move(handler)},
                         [](gpointer takeover) { delete static_cast<Takeover*>(takeover); });

  // No formats means any: the drag is taken whatever it carries.
  GtkDropTargetAsync* target = gtk_drop_target_async_new(nullptr, GDK_ACTION_COPY);
  g_signal_connect(target, "accept", G_CALLBACK(&on_accept), nullptr);
  g_signal_connect(target, "drag-enter", G_CALLBACK(&on_enter), nullptr);
  g_signal_connect(target, "drag-motion", G_CALLBACK(&on_motion), nullptr);
  g_signal_connect(target, "drag-leave", G_CALLBACK(&on_leave), nullptr);
  g_signal_connect(target, "drop", G_CALLBACK(&on_drop), nullptr);
  gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(target));
}

void release_drops(WebKitWebView* view) {
  if (Takeover* takeover = takeover_of(GTK_WIDGET(view))) {
    takeover->handler = nullptr;
  }
}

}  // namespace mt::shell::gtk
