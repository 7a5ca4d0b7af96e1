#include <filesystem>
#include <vector>

#import "shell/cocoa/backend.h"
#include "shell/cocoa/ns_text.h"
#include "shell/core.h"
#include "shell/running_instance.h"
#include "shell/web_data_paths.h"

// One instance: the lock on the web data, and the running process brought forward by a later
// launch.
namespace mt::shell::cocoa {

// The system's website data store keeps its folders to itself; the application's own folder
// under Application Support, named by the same identifier, stands for them.
LockOutcome CocoaBackend::lock_web_data() {
  NSURL* support = [NSFileManager.defaultManager URLsForDirectory:NSApplicationSupportDirectory
                                                        inDomains:NSUserDomainMask]
                       .firstObject;
  if (support == nil || !support.fileURL) {
    return LockOutcome::unavailable;
  }
  const WebDataPaths paths = web_data_paths(std::filesystem::path(support.fileSystemRepresentation),
                                            core_->settings().identity.identifier);
  web_data_lock_ = InstanceLock::acquire(instance_lock_file(paths.data));
  return web_data_lock_->outcome();
}

// A later launch finds this one through the system's list of running applications, which has it
// from its start: there is nothing to register.
Result<void> CocoaBackend::become_reachable() {
  return {};
}

void CocoaBackend::activate_running_instance() {
  NSArray<NSRunningApplication*>* running = [NSRunningApplication
      runningApplicationsWithBundleIdentifier:to_ns(core_->settings().identity.identifier)];
  std::vector<RunningInstance> listed;
  for (NSRunningApplication* app in running) {
    NSDate* launched = app.launchDate;
    listed.push_back(RunningInstance{
        app.processIdentifier, app.terminated == YES, app.finishedLaunching == YES,
        launched == nil ? std::nullopt
                        : std::optional<double>(launched.timeIntervalSinceReferenceDate)});
  }
  NSRunningApplication* current = NSRunningApplication.currentApplication;
  const auto chosen = instance_to_activate(listed, current.processIdentifier);
  if (!chosen) {
    return;
  }
  NSRunningApplication* other = running[*chosen];
  if (@available(macOS 14.0, *)) {
    // Cooperative activation: this launch, which the system has just made active, hands its turn
    // to the other process, which then comes forward in its name.
    [NSApplication.sharedApplication yieldActivationToApplication:other];
    [other activateFromApplication:current options:NSApplicationActivateAllWindows];
  } else {
    // Activation is asynchronous and this launch may not be active yet; without ignoring other
    // applications the other process would come forward only if none were active.
    [other activateWithOptions:NSApplicationActivateAllWindows |
                               NSApplicationActivateIgnoringOtherApps];
  }
}

std::optional<std::string> CocoaBackend::running_app_name() {
  NSString* name = NSRunningApplication.currentApplication.localizedName;
  return name == nil ? std::nullopt : std::optional<std::string>(to_std(name));
}

}  // namespace mt::shell::cocoa
