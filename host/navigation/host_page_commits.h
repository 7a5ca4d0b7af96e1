#pragma once

namespace mt {

// Which committed document is the host's own page, for an engine that names its navigations by
// handle but may load the host's page unnamed: macOS 11's alternate HTML carries no navigation,
// its start, commit and failure all arriving with none. `Navigation` is the engine's handle, held
// here so that it stays the same object while it is compared; a value-initialised handle is
// "unnamed". The host asks for one page at a time: each request replaces the one before.
template <typename Navigation>
class HostPageCommits {
 public:
  // The host asked for its page, and the engine named its load `navigation` (or none).
  void asked(Navigation navigation) {
    named_ = navigation;
    unnamed_pending_ = navigation == Navigation{};
  }

  // A load failed, before or after its commit: the host's page, when it is that load, will not
  // commit. An unnamed failure can only be the unnamed page's: every other load is named.
  void failed(Navigation navigation) {
    if (navigation == Navigation{}) {
      unnamed_pending_ = false;
    } else if (navigation == named_) {
      named_ = Navigation{};
    }
  }

  // Whether the document `navigation` committed is the host's page. Any commit ends the request:
  // a document other than the page means another load replaced it.
  bool committed(Navigation navigation) {
    const bool host_page = navigation == Navigation{} ? unnamed_pending_ : navigation == named_;
    named_ = Navigation{};
    unnamed_pending_ = false;
    return host_page;
  }

 private:
  Navigation named_{};
  bool unnamed_pending_ = false;
};

}  // namespace mt
