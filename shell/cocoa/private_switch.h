#pragma once

#import <Foundation/Foundation.h>

namespace mt::shell::cocoa {

// Sets a switch that the engine has no public interface for, through key-value coding, when the
// engine has it: an unknown key would raise an exception.
inline void set_private_switch(NSObject* object, NSString* key, NSString* setter, bool on) {
  if ([object respondsToSelector:NSSelectorFromString(setter)]) {
    [object setValue:(on ? @YES : @NO) forKey:key];
  }
}

}  // namespace mt::shell::cocoa
