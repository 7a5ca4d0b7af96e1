#include "shell/window_store.h"

#include <algorithm>

namespace mt::shell {

WindowId WindowStore::add(std::string label, std::vector<std::string> webview_labels) {
  const WindowId id = next_id_++;
  entries_.push_back({id, std::move(label), std::move(webview_labels)});
  return id;
}

void WindowStore::remove(WindowId id) {
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

const WindowStore::Entry* WindowStore::find(WindowId id) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const Entry& entry) { return entry.id == id; });
  return it == entries_.end() ? nullptr : &*it;
}

const WindowStore::Entry* WindowStore::find_by_webview(std::string_view webview_label) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return std::find(entry.webview_labels.begin(), entry.webview_labels.end(), webview_label) !=
           entry.webview_labels.end();
  });
  return it == entries_.end() ? nullptr : &*it;
}

}  // namespace mt::shell
