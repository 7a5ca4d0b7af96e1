#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mt::shell {

using WindowId = std::uint32_t;

// The open windows and the labels of their web views.
class WindowStore {
 public:
  struct Entry {
    WindowId id;
    std::string label;
    std::vector<std::string> webview_labels;
  };

  WindowId add(std::string label, std::vector<std::string> webview_labels);
  void remove(WindowId id);
  const Entry* find(WindowId id) const;
  const Entry* find_by_webview(std::string_view webview_label) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
  WindowId next_id_ = 1;
};

}  // namespace mt::shell
