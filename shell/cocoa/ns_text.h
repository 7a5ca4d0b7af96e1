#pragma once

#import <Foundation/Foundation.h>

#include <string>
#include <string_view>

namespace mt::shell::cocoa {

// UTF-8 text as a Foundation string; text that is not UTF-8 gives the empty string.
inline NSString* to_ns(std::string_view text) {
  NSString* made = [[NSString alloc] initWithBytes:text.data()
                                            length:text.size()
                                          encoding:NSUTF8StringEncoding];
  return made == nil ? @"" : made;
}

inline std::string to_std(NSString* text) {
  if (text == nil) {
    return {};
  }
  const char* bytes = text.UTF8String;
  return bytes == nullptr ? std::string() : std::string(bytes);
}

}  // namespace mt::shell::cocoa
