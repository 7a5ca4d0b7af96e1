#include "host/navigation/page_loads.h"

#include <utility>

namespace mt {

void PageLoads::host_load(bool host_page) {
  superseding_ = state_ == State::provisional;
  // A host page asked for stays pending until a document commits or its own load fails; the
  // engine's evidence tells whether the document is the page.
  if (host_page) {
    host_page_ = HostPage::asked;
  }
}

void PageLoads::asked(std::string_view address, std::string_view method, bool main_frame) {
  if (main_frame) {
    methods_.asked(address, method);
    return;
  }
  unplaced_.asked(address, method);
  if (state_ == State::provisional) {
    during_load_.asked(address, method);
  }
}

std::string_view PageLoads::method_of(std::string_view address) const {
  if (address != provisional_address_) {
    const std::string_view redirected = during_load_.method_of(address);
    if (!redirected.empty()) {
      return redirected;
    }
  }
  return methods_.method_of(address);
}

void PageLoads::began(std::string address) {
  // The engine asks about a navigation before its load begins.
  const std::string_view method = unplaced_.method_of(address);
  if (!method.empty()) {
    methods_.asked(address, method);
  }
  during_load_ = {};
  state_ = State::provisional;
  provisional_address_ = std::move(address);
  if (host_page_ == HostPage::asked) {
    host_page_ = HostPage::loading;
  }
}

bool PageLoads::committed(std::string address, bool host_document) {
  state_ = State::committed;
  superseding_ = false;
  provisional_address_.clear();
  during_load_ = {};
  const bool host_page =
      std::exchange(host_page_, HostPage::none) != HostPage::none && host_document;
  committed_address_ = std::move(address);
  return host_page;
}

PageLoads::Notice PageLoads::finished() {
  // An engine that reports a finish after every failure raises nothing for it.
  const bool was_committed = state_ == State::committed;
  state_ = State::idle;
  return was_committed ? Notice::finished : Notice::none;
}

bool PageLoads::failed_before_commit(bool cancelled) {
  const bool replaced = std::exchange(superseding_, false) && cancelled;
  if (replaced) {
    return false;
  }
  state_ = State::idle;
  // The load that ended was the host's page once that had begun; before, it was the one the page
  // replaces, and the page is still to come.
  if (host_page_ == HostPage::loading) {
    host_page_ = HostPage::none;
  }
  return true;
}

void PageLoads::failed_after_commit() {
  state_ = State::idle;
}

void PageLoads::superseded() {
  superseding_ = false;
}

void PageLoads::content_process_ended() {
  state_ = State::idle;
  superseding_ = false;
  provisional_address_.clear();
  during_load_ = {};
  // The page went with the process; the recovery asks anew for any it still needs.
  host_page_ = HostPage::none;
}

}  // namespace mt
