// Stand-in declarations of the dispatch interfaces that the macOS backend calls, written from
// Apple's public documentation (developer.apple.com/documentation/<path> for each "doc:" path).
// With Objective-C, dispatch objects are Objective-C objects that ARC manages.
#pragma once

#import <Foundation/Foundation.h>

// doc: dispatch/dispatch_queue_t, dispatch/dispatch_queue_main_t
@protocol OS_dispatch_queue <NSObject>
@end
typedef NSObject<OS_dispatch_queue>* dispatch_queue_t;
@protocol OS_dispatch_queue_main <OS_dispatch_queue>
@end
typedef NSObject<OS_dispatch_queue_main>* dispatch_queue_main_t;

extern "C" {
// doc: dispatch/dispatch_get_main_queue()
dispatch_queue_main_t dispatch_get_main_queue(void) API_AVAILABLE(macos(10.6));
}
