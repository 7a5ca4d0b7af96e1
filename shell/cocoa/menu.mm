#import "shell/cocoa/menu.h"

#include <string>

#include "host/menu/mac_menu.h"
#import "shell/cocoa/backend.h"
#include "shell/cocoa/ns_text.h"

@implementation MTAboutTarget {
  NSString* _name;
  NSString* _version;
}

- (instancetype)initWithAbout:(const mt::AboutInfo&)about {
  self = [super init];
  if (self != nil) {
    _name = mt::shell::cocoa::to_ns(about.name);
    _version = mt::shell::cocoa::to_ns(about.version);
  }
  return self;
}

- (void)showAbout:(id)sender {
  [NSApplication.sharedApplication orderFrontStandardAboutPanelWithOptions:@{
    NSAboutPanelOptionApplicationName : _name,
    NSAboutPanelOptionApplicationVersion : _version,
  }];
}

@end

namespace mt::shell::cocoa {
namespace {

NSMenuItem* make_item(const MacMenuItem& item, MTAboutTarget* about) {
  if (item.role == MacMenuItem::Role::separator) {
    return [NSMenuItem separatorItem];
  }
  SEL action = nullptr;
  if (item.role == MacMenuItem::Role::about) {
    action = @selector(showAbout:);
  } else if (item.role == MacMenuItem::Role::action) {
    action = NSSelectorFromString(to_ns(item.selector));
  }
  NSMenuItem* made = [[NSMenuItem alloc] initWithTitle:to_ns(item.title)
                                                action:action
                                         keyEquivalent:to_ns(item.key_equivalent)];
  made.keyEquivalentModifierMask = static_cast<NSEventModifierFlags>(item.modifier_mask);
  made.enabled = YES;
  if (item.role == MacMenuItem::Role::about) {
    made.target = about;
  } else if (item.role == MacMenuItem::Role::services) {
    NSMenu* services = [[NSMenu alloc] initWithTitle:made.title];
    made.submenu = services;
    NSApplication.sharedApplication.servicesMenu = services;
  }
  return made;
}

}  // namespace

void install_menu_bar(const MenuBar& bar, MTAboutTarget* about) {
  const MacMenuBar mac = mac_menu(bar);
  NSMenu* main_menu = [[NSMenu alloc] initWithTitle:@""];
  NSMutableArray<NSMenu*>* menus = [NSMutableArray array];
  for (const MacSubmenu& submenu : mac.submenus) {
    NSString* title = to_ns(submenu.title);
    NSMenu* menu = [[NSMenu alloc] initWithTitle:title];
    for (const MacMenuItem& item : submenu.items) {
      [menu addItem:make_item(item, about)];
    }
    NSMenuItem* holder = [[NSMenuItem alloc] initWithTitle:title action:nullptr keyEquivalent:@""];
    holder.enabled = submenu.enabled ? YES : NO;
    holder.submenu = menu;
    [main_menu addItem:holder];
    [menus addObject:menu];
  }
  NSApplication* app = NSApplication.sharedApplication;
  app.mainMenu = main_menu;
  if (mac.windows_menu) {
    app.windowsMenu = menus[*mac.windows_menu];
  }
  if (mac.help_menu) {
    app.helpMenu = menus[*mac.help_menu];
  }
}

void CocoaBackend::install_menu(const MenuBar& bar) {
  about_target_ = [[MTAboutTarget alloc] initWithAbout:bar.about];
  install_menu_bar(bar, about_target_);
}

}  // namespace mt::shell::cocoa
