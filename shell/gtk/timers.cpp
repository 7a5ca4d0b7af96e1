#include "shell/core.h"
#include "shell/gtk/backend.h"

// The core's timers, each one GLib timeout that reports back when it fires.
namespace mt::shell::gtk {

void GtkBackend::schedule_timer(Timer timer, WindowId id,
                                std::optional<std::chrono::milliseconds> delay) {
  const auto key = std::make_pair(timer, id);
  if (const auto found = timers_.find(key); found != timers_.end()) {
    g_source_remove(found->second->source);
    timers_.erase(found);
  }
  if (!delay) {
    return;
  }
  auto entry = std::make_unique<TimerEntry>(TimerEntry{this, timer, id});
  entry->source =
      g_timeout_add(static_cast<guint>(delay->count()), &GtkBackend::on_timer, entry.get());
  timers_.emplace(key, std::move(entry));
}

gboolean GtkBackend::on_timer(gpointer data) {
  auto* entry = static_cast<TimerEntry*>(data);
  GtkBackend* backend = entry->backend;
  const Timer timer = entry->timer;
  const WindowId id = entry->id;
  // Gone before the core hears of it, so that the core may ask for the same timer again.
  backend->timers_.erase(std::make_pair(timer, id));
  backend->core_->timer_fired(timer, id, Core::Clock::now());
  return G_SOURCE_REMOVE;
}

void GtkBackend::cancel_timers(WindowId id) {
  std::erase_if(timers_, [id](const auto& item) {
    if (item.first.second != id) {
      return false;
    }
    g_source_remove(item.second->source);
    return true;
  });
}

}  // namespace mt::shell::gtk
