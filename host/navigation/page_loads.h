#pragma once

#include <string>
#include <string_view>

#include "host/navigation/navigation_methods.h"

namespace mt {

// One window's main frame as its engine's events tell it: which page-load notice each event
// raises, whether a failure ends the load under way or one the host itself replaced, whether a
// committed document is the host's own page, and the addresses and methods that a later event
// no longer names. A load that fails before it commits raises no notice; one that commits raises
// "started", and "finished" only when it then finishes rather than fails.
class PageLoads {
 public:
  enum class Notice { none, started, finished };

  // The host asked the engine for a load of its own: one of its pages (`host_page`), an attempt
  // or a reload. A load still under way is replaced by it, and its cancellation will be no end
  // of the host's load.
  void host_load(bool host_page);

  // The engine asks whether a navigation to `address` with `method` may go ahead: the main
  // frame's when `main_frame`. Otherwise the engine did not say whose it is, and it counts as the
  // main frame's only once that frame's load goes to its address: the load begins there, the
  // engine asking just before; or the load under way fails there, having begun elsewhere, which
  // is where a redirect took it. A frame's navigation is followed by neither.
  void asked(std::string_view address, std::string_view method, bool main_frame);
  // The method of the main frame's latest navigation to `address`; empty when the engine did not
  // say.
  std::string_view method_of(std::string_view address) const;

  void began(std::string address);
  // A document committed, at `address`; `host_document` is the engine's evidence that it is the
  // host's page. Whether it is: the host must have asked for one, too.
  bool committed(std::string address, bool host_document);
  Notice finished();
  // A failure before the commit: whether it ends the load under way. It does not when it is the
  // cancellation (`cancelled`) of a load the host replaced with its own. When the load it ends is
  // the host's page, the page is no longer asked for.
  bool failed_before_commit(bool cancelled);
  void failed_after_commit();
  // The engine said the failure was of a navigation a newer one had replaced.
  void superseded();
  // The content process ended: whatever was loading went with it.
  void content_process_ended();

  // The address the load under way began with; empty when none is.
  const std::string& provisional_address() const { return provisional_address_; }
  // The address of the document on screen, as of its commit.
  const std::string& committed_address() const { return committed_address_; }

 private:
  enum class State { idle, provisional, committed };
  State state_ = State::idle;
  bool superseding_ = false;
  // The host's page asked for, and whether its load has begun: only then is a failure its own.
  enum class HostPage { none, asked, loading };
  HostPage host_page_ = HostPage::none;
  std::string provisional_address_;
  std::string committed_address_;
  // The main frame's navigations; those whose frame the engine did not say; and of these, the
  // ones asked since the main frame's load under way began.
  NavigationMethods methods_;
  NavigationMethods unplaced_;
  NavigationMethods during_load_;
};

}  // namespace mt
