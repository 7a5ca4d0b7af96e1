#include "host/dialogs/sheet_slot.h"

namespace mt {

SheetDecision SheetSlot::open(SheetKind kind, bool has_window, Clock::time_point now) {
  if (kind == SheetKind::page_dialog) {
    const DialogFlood::Treatment treatment = flood_.opening(now);
    if (treatment == DialogFlood::Treatment::answer_at_once) {
      return SheetDecision::answer_at_once;
    }
    if (!has_window || held()) {
      // Answered as a stopped page's is; to the flood rule it opened and closed at once.
      flood_.closed(now, false);
      return SheetDecision::answer_at_once;
    }
    held_ = kind;
    return treatment == DialogFlood::Treatment::show_with_offer ? SheetDecision::sheet_with_offer
                                                                : SheetDecision::sheet;
  }
  if (held()) {
    return SheetDecision::answer_at_once;
  }
  if (!has_window && kind != SheetKind::file_chooser) {
    return SheetDecision::answer_at_once;
  }
  held_ = kind;
  return has_window ? SheetDecision::sheet : SheetDecision::panel;
}

void SheetSlot::ended(Clock::time_point now, bool stop) {
  if (held_ == SheetKind::page_dialog) {
    flood_.closed(now, stop);
  }
  held_.reset();
}

void SheetSlot::new_document() {
  flood_.new_document();
}

}  // namespace mt
