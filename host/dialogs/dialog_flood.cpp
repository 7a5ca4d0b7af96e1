#include "host/dialogs/dialog_flood.h"

namespace mt {

DialogFlood::Treatment DialogFlood::opening(Clock::time_point now) {
  if (stopped_) {
    return Treatment::answer_at_once;
  }
  if (open_) {
    // The platform did not report the close; the page could only ask again once it was gone.
    last_closed_ = now;
  }
  const bool quick = last_closed_ && now - *last_closed_ <= kQuickGap;
  run_ = quick ? run_ + 1 : 1;
  open_ = true;
  return run_ >= kOfferAt ? Treatment::show_with_offer : Treatment::show;
}

void DialogFlood::closed(Clock::time_point now, bool stop) {
  if (!open_) {
    return;
  }
  open_ = false;
  last_closed_ = now;
  stopped_ = stopped_ || stop;
}

void DialogFlood::new_document() {
  *this = DialogFlood{};
}

DialogAnswer at_once_answer(DialogKind /*kind*/) {
  return {false, std::nullopt};
}

}  // namespace mt
