#pragma once

#include <string_view>

// Names that the page script and the host share. The script spells the same names; the end-to-end
// tests catch a mismatch.
namespace mt::bridge_names {

inline constexpr std::string_view kScheme = "ipc";
inline constexpr std::string_view kMessageHandler = "ipc";
// Serves the application's packaged files (it has none); its pages belong to the application.
inline constexpr std::string_view kAppFileScheme = "marvek";

// The page script's namespace, through which the host runs the page's callbacks.
inline constexpr std::string_view kNamespace = "__marvekBridge";

// Request and answer headers, in lower case as the host compares them.
inline constexpr std::string_view kKeyHeader = "x-marvek-key";
inline constexpr std::string_view kSuccessHeader = "x-marvek-callback";
inline constexpr std::string_view kErrorHeader = "x-marvek-error";
inline constexpr std::string_view kResultHeader = "x-marvek-result";
inline constexpr std::string_view kChannelHeader = "x-marvek-channel";

// The shell's internal channel group, whose one command fetches data queued for the page.
inline constexpr std::string_view kChannelGroup = "marvek-channel";
inline constexpr std::string_view kChannelFetchCommand = "plugin:marvek-channel|fetch";

// The placeholder in the page script that the host replaces with the bridge key.
inline constexpr std::string_view kKeyPlaceholder = "@MARVEK_BRIDGE_KEY@";

}  // namespace mt::bridge_names
