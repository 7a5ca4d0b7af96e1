#import "shell/cocoa/backend_object.h"

@implementation MTBackendObject

- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend {
  self = [super init];
  if (self != nil) {
    _backend = backend;
  }
  return self;
}

@end

@implementation MTWindowObject

- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window {
  self = [super initWithBackend:backend];
  if (self != nil) {
    _window = window;
  }
  return self;
}

@end
