#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace mt::shell::gtk {

inline constexpr const char* kPermissionQuestionTitle = "Permission request";

// Asks the user, in a modal window over `parent`, whether to allow what `question` says. Calls
// `answer` exactly once: true for Allow; false for Deny, for closing the question, and for the
// parent window going away first.
void ask_permission(GtkWindow* parent, const std::string& question,
                    std::function<void(bool allowed)> answer);

}  // namespace mt::shell::gtk
