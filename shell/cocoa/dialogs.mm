#import "shell/cocoa/dialogs.h"

#include <string>

#include "host/dialogs/dialog_flood.h"
#include "host/dialogs/dialog_texts.h"
#include "host/dialogs/sheet_slot.h"
#import "shell/cocoa/load.h"
#include "shell/cocoa/ns_text.h"

namespace {

using mt::shell::cocoa::to_ns;
using mt::shell::cocoa::to_std;

// A single-line field as wide as an alert's text.
NSTextField* field(NSTextField* made, NSString* text) {
  made.stringValue = text == nil ? @"" : text;
  made.frame = NSMakeRect(0, 0, 300, 24);
  return made;
}

}  // namespace

@interface MTPageDialogs ()
- (void)windowWillClose:(NSNotification*)notification;
- (void)applicationWillTerminate:(NSNotification*)notification;
- (void)cancelOpen;
- (void)present:(NSAlert*)alert
         window:(NSWindow*)window
          input:(NSTextField*)input
         answer:(void (^)(BOOL accepted, NSString* text, BOOL stop))answer;
- (void)ask:(mt::DialogKind)kind
        message:(NSString*)message
    defaultText:(NSString*)defaultText
          frame:(WKFrameInfo*)frame
         window:(NSWindow*)window
         answer:(void (^)(BOOL confirmed, NSString* text))answer;
@end

@implementation MTPageDialogs {
  NSString* _name;
  mt::Origin _origin;
  mt::SheetSlot _slot;
  // The alert sheet on screen, its window, and how to answer it as Cancel; nil when none is open.
  NSWindow* _sheet;
  NSWindow* _parent;
  void (^_cancel)(void);
}

- (instancetype)initWithApplicationName:(NSString*)name origin:(const mt::Origin&)origin {
  if ((self = [super init])) {
    _name = name;
    _origin = origin;
    NSNotificationCenter* center = NSNotificationCenter.defaultCenter;
    [center addObserver:self
               selector:@selector(windowWillClose:)
                   name:NSWindowWillCloseNotification
                 object:nil];
    [center addObserver:self
               selector:@selector(applicationWillTerminate:)
                   name:NSApplicationWillTerminateNotification
                 object:nil];
  }
  return self;
}

- (void)dealloc {
  [NSNotificationCenter.defaultCenter removeObserver:self];
  [self cancelOpen];
}

- (void)windowWillClose:(NSNotification*)notification {
  if (notification.object == _parent) {
    [self cancelOpen];
  }
}

// Quit ends the application at once, sheet or not; WebKit still hears Cancel before it goes.
- (void)applicationWillTerminate:(NSNotification*)notification {
  [self cancelOpen];
}

- (void)newDocument {
  [self cancelOpen];
  _slot.new_document();
}

- (void)cancelOpen {
  void (^cancel)(void) = _cancel;
  NSWindow* sheet = _sheet;
  NSWindow* parent = _parent;
  _cancel = nil;
  _sheet = nil;
  _parent = nil;
  if (cancel != nil) {
    cancel();
  }
  if (sheet != nil && parent.attachedSheet == sheet) {
    [parent endSheet:sheet returnCode:NSModalResponseCancel];
  }
}

// Shows `alert` as a sheet on `window` and calls `answer` exactly once: with the first button,
// the text of `input` and the state of the offer, or as Cancel if the sheet is ended otherwise.
- (void)present:(NSAlert*)alert
         window:(NSWindow*)window
          input:(NSTextField*)input
         answer:(void (^)(BOOL accepted, NSString* text, BOOL stop))answer {
  __block BOOL answered = NO;
  void (^give)(BOOL, NSString*, BOOL) = ^(BOOL accepted, NSString* text, BOOL stop) {
    if (!answered) {
      answered = YES;
      answer(accepted, text, stop);
    }
  };
  _cancel = ^{
    give(NO, nil, NO);
  };
  _sheet = alert.window;
  _parent = window;
  __weak MTPageDialogs* weakSelf = self;
  NSWindow* sheet = alert.window;
  [alert beginSheetModalForWindow:window
                completionHandler:^(NSModalResponse response) {
                  const BOOL stop = alert.showsSuppressionButton &&
                                    alert.suppressionButton.state == NSControlStateValueOn;
                  give(response == NSAlertFirstButtonReturn, input.stringValue, stop);
                  MTPageDialogs* strongSelf = weakSelf;
                  if (strongSelf != nil && strongSelf->_sheet == sheet) {
                    strongSelf->_cancel = nil;
                    strongSelf->_sheet = nil;
                    strongSelf->_parent = nil;
                  }
                }];
  if (input != nil) {
    [alert.window makeFirstResponder:input];
  }
}

// Alert, confirm and prompt: the flood rule decides whether the sheet shows, and with the offer.
- (void)ask:(mt::DialogKind)kind
        message:(NSString*)message
    defaultText:(NSString*)defaultText
          frame:(WKFrameInfo*)frame
         window:(NSWindow*)window
         answer:(void (^)(BOOL confirmed, NSString* text))answer {
  const mt::SheetDecision decision =
      _slot.open(mt::SheetKind::page_dialog, window != nil, mt::SheetSlot::Clock::now());
  if (decision == mt::SheetDecision::answer_at_once) {
    const mt::DialogAnswer at_once = mt::at_once_answer(kind);
    answer(at_once.confirmed ? YES : NO, at_once.text ? to_ns(*at_once.text) : nil);
    return;
  }
  WKSecurityOrigin* asking = frame.securityOrigin;
  const mt::Origin origin =
      mt::origin_of_parts(to_std(asking.protocol), to_std(asking.host), asking.port);
  NSAlert* alert = [[NSAlert alloc] init];
  alert.messageText = to_ns(mt::dialog_site_line(origin, _origin, to_std(_name)));
  alert.informativeText = message == nil ? @"" : message;
  [alert addButtonWithTitle:to_ns(mt::kOkText)];
  if (kind != mt::DialogKind::alert) {
    // Titled "Cancel", the button answers Escape.
    [alert addButtonWithTitle:to_ns(mt::kCancelText)];
  }
  NSTextField* input = nil;
  if (kind == mt::DialogKind::prompt) {
    input = field([NSTextField textFieldWithString:@""], defaultText);
    alert.accessoryView = input;
  }
  if (decision == mt::SheetDecision::sheet_with_offer) {
    alert.showsSuppressionButton = YES;
    alert.suppressionButton.title = to_ns(mt::kStopDialogsText);
  }
  __weak MTPageDialogs* weakSelf = self;
  [self present:alert
         window:window
          input:input
         answer:^(BOOL accepted, NSString* text, BOOL stop) {
           MTPageDialogs* strongSelf = weakSelf;
           if (strongSelf != nil) {
             strongSelf->_slot.ended(mt::SheetSlot::Clock::now(), stop == YES);
           }
           answer(accepted, accepted ? (text == nil ? @"" : text) : nil);
         }];
}

- (void)alert:(NSString*)message
         frame:(WKFrameInfo*)frame
        window:(NSWindow*)window
    completion:(void (^)(void))completion {
  [self ask:mt::DialogKind::alert
          message:message
      defaultText:nil
            frame:frame
           window:window
           answer:^(BOOL /*confirmed*/, NSString* /*text*/) {
             completion();
           }];
}

- (void)confirm:(NSString*)message
          frame:(WKFrameInfo*)frame
         window:(NSWindow*)window
     completion:(void (^)(BOOL))completion {
  [self ask:mt::DialogKind::confirm
          message:message
      defaultText:nil
            frame:frame
           window:window
           answer:^(BOOL confirmed, NSString* /*text*/) {
             completion(confirmed);
           }];
}

- (void)prompt:(NSString*)prompt
    defaultText:(NSString*)defaultText
          frame:(WKFrameInfo*)frame
         window:(NSWindow*)window
     completion:(void (^)(NSString*))completion {
  [self ask:mt::DialogKind::prompt
          message:prompt
      defaultText:defaultText
            frame:frame
           window:window
           answer:^(BOOL /*confirmed*/, NSString* text) {
             completion(text);
           }];
}

- (void)signInFor:(NSURLAuthenticationChallenge*)challenge
           window:(NSWindow*)window
       completion:(void (^)(NSURLSessionAuthChallengeDisposition, NSURLCredential*))completion {
  if (_slot.open(mt::SheetKind::sign_in, window != nil, mt::SheetSlot::Clock::now()) !=
      mt::SheetDecision::sheet) {
    completion(NSURLSessionAuthChallengeRejectProtectionSpace, nil);
    return;
  }
  NSURLProtectionSpace* space = challenge.protectionSpace;
  const mt::SignInTexts texts = mt::sign_in_texts(
      to_std(space.host), to_std(space.realm), static_cast<long>(challenge.previousFailureCount));
  NSAlert* alert = [[NSAlert alloc] init];
  alert.messageText = to_ns(texts.heading);
  alert.informativeText = to_ns(texts.detail);
  NSButton* sign_in = [alert addButtonWithTitle:to_ns(texts.button)];
  NSButton* cancel = [alert addButtonWithTitle:to_ns(mt::kCancelText)];
  NSTextField* user =
      field([NSTextField textFieldWithString:@""], challenge.proposedCredential.user);
  user.placeholderString = to_ns(texts.user_name);
  NSSecureTextField* password =
      (NSSecureTextField*)field([NSSecureTextField textFieldWithString:@""], @"");
  password.placeholderString = to_ns(texts.password);
  NSView* fields = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 300, 56)];
  user.frame = NSMakeRect(0, 32, 300, 24);
  password.frame = NSMakeRect(0, 0, 300, 24);
  [fields addSubview:user];
  [fields addSubview:password];
  alert.accessoryView = fields;
  alert.window.initialFirstResponder = user;
  // Given a first responder, the window builds no key-view loop of its own: Tab goes from the
  // user name to the password, the buttons and back. Laid out first, so that the alert has
  // placed its views before the loop is linked through them.
  [alert layout];
  user.nextKeyView = password;
  password.nextKeyView = sign_in;
  sign_in.nextKeyView = cancel;
  cancel.nextKeyView = user;
  __weak MTPageDialogs* weakSelf = self;
  [self present:alert
         window:window
          input:user
         answer:^(BOOL accepted, NSString* name, BOOL /*stop*/) {
           MTPageDialogs* strongSelf = weakSelf;
           if (strongSelf != nil) {
             strongSelf->_slot.ended(mt::SheetSlot::Clock::now(), false);
           }
           if (!accepted) {
             // No credentials for this server: the request goes on, and its answer shows.
             completion(NSURLSessionAuthChallengeRejectProtectionSpace, nil);
             return;
           }
           // Kept for this session only: the host stores nothing in the keychain.
           completion(NSURLSessionAuthChallengeUseCredential,
                      [NSURLCredential credentialWithUser:name
                                                 password:password.stringValue
                                              persistence:NSURLCredentialPersistenceForSession]);
         }];
}

- (void)chooseFiles:(WKOpenPanelParameters*)parameters
             window:(NSWindow*)window
         completion:(void (^)(NSArray<NSURL*>*))completion {
  const mt::SheetDecision decision =
      _slot.open(mt::SheetKind::file_chooser, window != nil, mt::SheetSlot::Clock::now());
  if (decision == mt::SheetDecision::answer_at_once) {
    completion(nil);
    return;
  }
  const mt::FileChooserOptions options = mt::file_chooser_options(
      parameters.allowsMultipleSelection == YES, parameters.allowsDirectories == YES);
  NSOpenPanel* panel = [NSOpenPanel openPanel];
  panel.canChooseFiles = YES;
  panel.canChooseDirectories = options.folders ? YES : NO;
  panel.allowsMultipleSelection = options.multiple ? YES : NO;
  if (decision == mt::SheetDecision::panel) {
    const NSModalResponse response = [panel runModal];
    _slot.ended(mt::SheetSlot::Clock::now(), false);
    completion(response == NSModalResponseOK ? panel.URLs : nil);
    return;
  }
  __weak MTPageDialogs* weakSelf = self;
  [panel beginSheetModalForWindow:window
                completionHandler:^(NSModalResponse result) {
                  MTPageDialogs* strongSelf = weakSelf;
                  if (strongSelf != nil) {
                    strongSelf->_slot.ended(mt::SheetSlot::Clock::now(), false);
                  }
                  completion(result == NSModalResponseOK ? panel.URLs : nil);
                }];
}

@end

@implementation MTWebViewDelegate (Dialogs)

// Without these WebKit shows nothing: an alert is lost and a confirm or prompt answers Cancel.
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler {
  [_dialogs alert:message frame:frame window:webView.window completion:completionHandler];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL))completionHandler {
  [_dialogs confirm:message frame:frame window:webView.window completion:completionHandler];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString*))completionHandler {
  [_dialogs prompt:prompt
       defaultText:defaultText
             frame:frame
            window:webView.window
        completion:completionHandler];
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>*))completionHandler {
  [_dialogs chooseFiles:parameters window:webView.window completion:completionHandler];
}

@end
