#pragma once

#include <optional>

#include "host/dialogs/dialog_flood.h"

namespace mt {

// What a web view asks to put in front of its window.
enum class SheetKind {
  page_dialog,   // alert, confirm or prompt
  sign_in,       // user name and password for an HTTP authentication challenge
  file_chooser,  // the files for a file field
};

// How one request is met.
enum class SheetDecision {
  sheet,             // a sheet on the window, holding the slot until it ends
  sheet_with_offer,  // a page dialog's sheet that offers to stop the page's dialogs
  panel,             // a file chooser with no window to hang from: a panel of its own, holding
                     // the slot as a sheet does
  answer_at_once,    // not shown: a page dialog gets at_once_answer, a sign-in no credentials,
                     // a file chooser no files
};

// One sheet at a time on a window, whatever asks for it. A window queues a sheet asked for while
// another is attached and shows it once that one ends, by when the document that asked may be
// gone; so a request that finds the slot held, or no window, is answered at once. Page dialogs
// also follow the dialog-flood rule. One per web view, fed by its backend.
class SheetSlot {
 public:
  using Clock = DialogFlood::Clock;

  // A request of `kind` at `now`, with or without a window to show it on.
  SheetDecision open(SheetKind kind, bool has_window, Clock::time_point now);
  // The sheet or panel that open() let show ended at `now`; `stop` when the person took the
  // offer to stop the page's dialogs.
  void ended(Clock::time_point now, bool stop);
  // The web view committed a new document: its page dialogs start afresh. A sheet still open
  // keeps the slot until it ends.
  void new_document();

  bool held() const { return held_.has_value(); }

 private:
  DialogFlood flood_;
  std::optional<SheetKind> held_;
};

}  // namespace mt
