// Stand-in declarations of the Network framework interfaces that the macOS backend calls, written
// from Apple's public documentation (developer.apple.com/documentation/<path> for each "doc:"
// path). With Objective-C, its objects are Objective-C objects that ARC manages.
#pragma once

#import <Foundation/Foundation.h>
#include <dispatch/dispatch.h>

// doc: network/nw_path_t
@protocol OS_nw_path <NSObject>
@end
typedef NSObject<OS_nw_path>* nw_path_t;

// doc: network/nw_path_status_t
typedef enum {
  nw_path_status_invalid = 0,
  nw_path_status_satisfied = 1,
  nw_path_status_unsatisfied = 2,
  nw_path_status_satisfiable = 3,
} nw_path_status_t;

// doc: network/nw_path_monitor_t
@protocol OS_nw_path_monitor <NSObject>
@end
typedef NSObject<OS_nw_path_monitor>* nw_path_monitor_t;

// doc: network/nw_path_monitor_update_handler_t
typedef void (^nw_path_monitor_update_handler_t)(nw_path_t path);

extern "C" {
// doc: network/nw_path_get_status(_:)
nw_path_status_t nw_path_get_status(nw_path_t path) API_AVAILABLE(macos(10.14));
// doc: network/nw_path_monitor_create()
nw_path_monitor_t nw_path_monitor_create(void) API_AVAILABLE(macos(10.14));
// doc: network/nw_path_monitor_set_queue(_:_:)
void nw_path_monitor_set_queue(nw_path_monitor_t monitor, dispatch_queue_t queue)
    API_AVAILABLE(macos(10.14));
// doc: network/nw_path_monitor_set_update_handler(_:_:)
void nw_path_monitor_set_update_handler(nw_path_monitor_t monitor,
                                        nw_path_monitor_update_handler_t update_handler)
    API_AVAILABLE(macos(10.14));
// doc: network/nw_path_monitor_start(_:)
void nw_path_monitor_start(nw_path_monitor_t monitor) API_AVAILABLE(macos(10.14));
// doc: network/nw_path_monitor_cancel(_:)
void nw_path_monitor_cancel(nw_path_monitor_t monitor) API_AVAILABLE(macos(10.14));
}
