#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend.h"
#include "shell/core.h"

namespace mt::test {

// Records what the portable shell asks of a platform, in order.
class FakeBackend : public shell::Backend {
 public:
  struct ZoomCall {
    shell::WindowId id;
    double factor;
  };

  int run(shell::Core& core) override {
    core.launch();
    return 0;
  }

  Result<void> create_window(shell::WindowId id, const WindowDefinition& definition,
                             const Url& page) override {
    events.push_back("create " + definition.label + " " + page.text());
    if (fail_creation) {
      return Error{"no window for you"};
    }
    urls[id] = page.text();
    return {};
  }

  void set_zoom(shell::WindowId id, double factor) override {
    events.push_back("zoom");
    zooms.push_back({id, factor});
  }

  void reload(shell::WindowId id) override { events.push_back("reload " + std::to_string(id)); }

  std::optional<std::string> current_url(shell::WindowId id) override {
    const auto it = urls.find(id);
    return it == urls.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

  bool fail_creation = false;
  std::vector<std::string> events;
  std::vector<ZoomCall> zooms;
  std::map<shell::WindowId, std::string> urls;
};

}  // namespace mt::test
