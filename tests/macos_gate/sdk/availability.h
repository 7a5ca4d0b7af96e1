// Availability as Apple's headers spell it: API_AVAILABLE(macos(12.0)),
// API_DEPRECATED("message", macos(10.10, 14.0)). Only macOS is named here.
#pragma once

#define MT_AVAILABLE_macos(from) availability(macos, introduced = from)
#define MT_DEPRECATED_macos(from, until) availability(macos, introduced = from, deprecated = until)
#define API_AVAILABLE(platform) __attribute__((MT_AVAILABLE_##platform))
#define API_DEPRECATED(message, platform) __attribute__((MT_DEPRECATED_##platform))

// Enumerations with a fixed underlying type, as Foundation declares them (doc: swift/grouping-related-objective-c-constants).
#define NS_ENUM(type, name) \
  enum name : type name;    \
  enum name : type
// In C++, option sets are their integer type, so that 0 and combined flags need no cast.
#define NS_OPTIONS(type, name) \
  type name;                   \
  enum : name
