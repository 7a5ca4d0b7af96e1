#pragma once

#import <AppKit/AppKit.h>

#include "host/menu/menu_model.h"

// Shows the standard About panel with the application's name and version.
@interface MTAboutTarget : NSObject
- (instancetype)initWithAbout:(const mt::AboutInfo&)about;
- (void)showAbout:(id)sender;
@end

namespace mt::shell::cocoa {

// Makes the application's main menu from `bar`, with its windows, help and services menus.
// About sends to `about`, which the caller keeps alive; every other item sends its standard
// action along the responder chain.
void install_menu_bar(const MenuBar& bar, MTAboutTarget* about);

}  // namespace mt::shell::cocoa
