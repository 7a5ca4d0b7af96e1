#include "host/navigation/page_loads.h"

#include <utility>

namespace mt {

void PageLoads::host_load(bool host_page) {
  superseding_ = state_ == State::provisional;
  // A host page asked for stays pending until a document commits; the engine's evidence tells
  // whether that document is the page.
  host_page_pending_ = host_page_pending_ || host_page;
}

void PageLoads::began(std::string address) {
  state_ = State::provisional;
  provisional_address_ = std::move(address);
}

bool PageLoads::committed(std::string address, bool host_document) {
  state_ = State::committed;
  superseding_ = false;
  provisional_address_.clear();
  const bool host_page = std::exchange(host_page_pending_, false) && host_document;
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
}

}  // namespace mt
