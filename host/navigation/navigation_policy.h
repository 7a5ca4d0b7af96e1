#pragma once

namespace mt {

// The web view goes wherever it is sent, in any frame and to any address; only a navigation
// that the engine marks as a download is cancelled, so nothing is ever saved.
enum class NavigationDecision { allow, cancel };
NavigationDecision decide_navigation(bool marked_as_download);

// Every response is shown by the engine, never turned into a download.
inline constexpr bool kShowEveryResponse = true;
static_assert(kShowEveryResponse);

// A page's request for a new window gets none: no web view is created for it. Neither backend
// can make one, so each checks this at compile time where it answers the engine.
inline constexpr bool kWebViewForNewWindow = false;
static_assert(!kWebViewForNewWindow);

// A download that the engine starts anyway (from a response it turns into one itself) is
// cancelled before it has a file: nothing is ever saved.
inline constexpr bool kKeepDownloads = false;
static_assert(!kKeepDownloads);

// No print dialog opens for any document: the top document's print() is a refused command, and a
// frame's would otherwise hold the window in a modal dialog.
inline constexpr bool kShowPrintDialog = false;
static_assert(!kShowPrintDialog);

// What the file chooser offers for an upload field: files, several when the field allows
// multiple, folders when it asks for them; its accepted types are not applied.
struct FileChooserOptions {
  bool multiple = false;
  bool folders = false;
  friend bool operator==(const FileChooserOptions&, const FileChooserOptions&) = default;
};
FileChooserOptions file_chooser_options(bool field_allows_multiple, bool field_asks_for_folders);

}  // namespace mt
