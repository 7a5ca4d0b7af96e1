#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace mt {

// Keeps one page from holding the person in its dialogs (alert, confirm, prompt). Dialogs that
// follow each other quickly, each opening within kQuickGap of the previous one closing, make a
// run; from the kOfferAt-th dialog of a run on, the dialog offers to stop the page's dialogs.
// Once the person takes the offer, every later dialog of that document is answered at once
// without being shown, until the document is replaced. One per web view, fed by its backend.
class DialogFlood {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuickGap{1000};
  static constexpr int kOfferAt = 3;

  enum class Treatment {
    show,             // as the page asked
    show_with_offer,  // as asked, with "Don't show more dialogs from this page"
    answer_at_once,   // not shown: see at_once_answer
  };

  // The page asks for a dialog at `now`. A dialog still counted open is taken as closed now.
  Treatment opening(Clock::time_point now);
  // The dialog that opening() let show closed at `now`; `stop` when the person took the offer.
  void closed(Clock::time_point now, bool stop);
  // The web view committed a new document: its dialogs start afresh.
  void new_document();

  bool stopped() const { return stopped_; }

 private:
  std::optional<Clock::time_point> last_closed_;
  bool open_ = false;
  int run_ = 0;
  bool stopped_ = false;
};

enum class DialogKind { alert, confirm, prompt };

// What a dialog gives back to the page: whether it was confirmed (confirm), and the text, none
// being the page's null (prompt).
struct DialogAnswer {
  bool confirmed = false;
  std::optional<std::string> text;

  bool operator==(const DialogAnswer&) const = default;
};

// The answer of a dialog that is not shown: an alert returns, a confirm is cancelled, a prompt
// gives null.
DialogAnswer at_once_answer(DialogKind kind);

}  // namespace mt
