#pragma once

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include "common/origin.h"

// The page's alert, confirm and prompt as sheets on the window, under the dialog-flood rule, the
// sign-in sheet for HTTP authentication, and the open panel for a file field: one sheet at a time
// (SheetSlot), whatever finds one open being answered at once. Each dialog names who asks. Every
// answer reaches WebKit exactly once: from the sheet, or, for a dialog or sign-in, as Cancel when
// the document is replaced, the window closes or the application ends while the sheet is open.
@interface MTPageDialogs : NSObject
- (instancetype)initWithApplicationName:(NSString*)name origin:(const mt::Origin&)origin;
- (void)alert:(NSString*)message
         frame:(WKFrameInfo*)frame
        window:(NSWindow*)window
    completion:(void (^)(void))completion;
- (void)confirm:(NSString*)message
          frame:(WKFrameInfo*)frame
         window:(NSWindow*)window
     completion:(void (^)(BOOL))completion;
- (void)prompt:(NSString*)prompt
    defaultText:(NSString*)defaultText
          frame:(WKFrameInfo*)frame
         window:(NSWindow*)window
     completion:(void (^)(NSString*))completion;
// An HTTP Basic, Digest or NTLM challenge: the person's user name and password, kept for this
// session only, or, on Cancel, no credentials, so that the server's own answer shows.
- (void)signInFor:(NSURLAuthenticationChallenge*)challenge
           window:(NSWindow*)window
       completion:(void (^)(NSURLSessionAuthChallengeDisposition, NSURLCredential*))completion;
// A file field's open panel: the chosen files, or nil when cancelled or answered at once.
- (void)chooseFiles:(WKOpenPanelParameters*)parameters
             window:(NSWindow*)window
         completion:(void (^)(NSArray<NSURL*>*))completion;
// The web view committed a new document: an open page dialog is answered Cancel, and the page's
// dialogs start afresh.
- (void)newDocument;
@end
