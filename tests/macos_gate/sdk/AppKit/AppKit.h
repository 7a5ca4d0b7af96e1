// Stand-in declarations of the AppKit interfaces that the macOS backend calls, written from
// Apple's public documentation (developer.apple.com/documentation/<path> for each "doc:" path).
// Only what the backend uses is here; a call of anything else fails the check. Nullability is
// AppKit's own: nonnull inside NS_ASSUME_NONNULL_BEGIN/END unless marked, a mark where Apple's
// header (and the documentation's optional type) has one.
#pragma once

#import <Foundation/Foundation.h>

NS_ASSUME_NONNULL_BEGIN

@class NSEvent;
@class NSMenu;
@class NSScreen;
@class NSWindow;

// doc: appkit/nscolor
@interface NSColor : NSObject <NSCopying>
+ (NSColor*)colorWithSRGBRed:(CGFloat)red
                       green:(CGFloat)green
                        blue:(CGFloat)blue
                       alpha:(CGFloat)alpha;  // doc: appkit/nscolor/colorwithsrgbred
- (void)setFill;                              // doc: appkit/nscolor/setfill()
@end

// doc: appkit/nsrectfill(_:)
void NSRectFill(NSRect rect);

// doc: appkit/nsimage
@interface NSImage : NSObject <NSCopying>
- (nullable instancetype)initWithData:(NSData*)data;  // doc: appkit/nsimage/initwithdata
@end

// doc: appkit/nsresponder
@interface NSResponder : NSObject
@end

// doc: appkit/nspasteboard
typedef NSString* NSPasteboardType;
extern NSPasteboardType const NSPasteboardTypeFileURL;  // doc: appkit/nspasteboardtypefileurl
extern NSPasteboardType const NSPasteboardTypeURL;      // doc: appkit/nspasteboardtypeurl
extern NSPasteboardType const NSPasteboardTypeString;   // doc: appkit/nspasteboardtypestring
typedef NSString* NSPasteboardReadingOptionKey;
extern NSPasteboardReadingOptionKey const NSPasteboardURLReadingFileURLsOnlyKey;  // doc: appkit/nspasteboardurlreadingfileurlsonlykey
@interface NSPasteboard : NSObject
- (nullable NSArray*)readObjectsForClasses:(NSArray<Class>*)classArray
                                   options:(nullable NSDictionary<NSPasteboardReadingOptionKey, id>*)options;  // doc: appkit/nspasteboard/readobjectsforclasses
@end

// doc: appkit/nsdragoperation
typedef NS_OPTIONS(NSUInteger, NSDragOperation){
    NSDragOperationNone = 0,
    NSDragOperationCopy = 1,
    NSDragOperationLink = 2,
    NSDragOperationGeneric = 4,
    NSDragOperationPrivate = 8,
    NSDragOperationMove = 16,
    NSDragOperationDelete = 32,
};

// doc: appkit/nsdragginginfo
@protocol NSDraggingInfo <NSObject>
@property(readonly) NSPasteboard* draggingPasteboard;  // doc: appkit/nsdragginginfo/draggingpasteboard
@property(readonly) NSPoint draggingLocation;          // doc: appkit/nsdragginginfo/dragginglocation
@end

// doc: appkit/nsdraggingdestination
@protocol NSDraggingDestination <NSObject>
@optional
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender;  // doc: appkit/nsdraggingdestination/draggingentered
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender;  // doc: appkit/nsdraggingdestination/draggingupdated
- (void)draggingExited:(id<NSDraggingInfo>)sender;              // doc: appkit/nsdraggingdestination/draggingexited
- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender;     // doc: appkit/nsdraggingdestination/preparefordragoperation
- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender;        // doc: appkit/nsdraggingdestination/performdragoperation
- (void)concludeDragOperation:(id<NSDraggingInfo>)sender;       // doc: appkit/nsdraggingdestination/concludedragoperation
- (void)draggingEnded:(id<NSDraggingInfo>)sender;               // doc: appkit/nsdraggingdestination/draggingended
@end

// doc: appkit/nsview/autoresizingmask-swift.struct
typedef NS_OPTIONS(NSUInteger, NSAutoresizingMaskOptions){
    NSViewNotSizable = 0,
    NSViewMinXMargin = 1,
    NSViewWidthSizable = 2,
    NSViewMaxXMargin = 4,
    NSViewMinYMargin = 8,
    NSViewHeightSizable = 16,
    NSViewMaxYMargin = 32,
};

// doc: appkit/nsview
@interface NSView : NSResponder
- (instancetype)initWithFrame:(NSRect)frameRect;                    // doc: appkit/nsview/initwithframe
@property(readonly, getter=isFlipped) BOOL flipped;                 // doc: appkit/nsview/isflipped
@property NSRect bounds;                                            // doc: appkit/nsview/bounds
@property NSRect frame;                                             // doc: appkit/nsview/frame
@property(getter=isHidden) BOOL hidden;                             // doc: appkit/nsview/ishidden
@property NSAutoresizingMaskOptions autoresizingMask;               // doc: appkit/nsview/autoresizingmask
@property BOOL needsDisplay;                                        // doc: appkit/nsview/needsdisplay
@property BOOL wantsLayer;                                          // doc: appkit/nsview/wantslayer
- (void)addSubview:(NSView*)view;                                   // doc: appkit/nsview/addsubview(_:)
- (nullable NSView*)hitTest:(NSPoint)point;                            // doc: appkit/nsview/hittest(_:)
- (void)drawRect:(NSRect)dirtyRect;                                 // doc: appkit/nsview/draw(_:)
@property(nullable, readonly) NSWindow* window;                         // doc: appkit/nsview/window
- (NSPoint)convertPoint:(NSPoint)point fromView:(nullable NSView*)view;     // doc: appkit/nsview/convertpoint
- (void)registerForDraggedTypes:(NSArray<NSPasteboardType>*)newTypes;  // doc: appkit/nsview/registerfordraggedtypes
- (BOOL)acceptsFirstMouse:(nullable NSEvent*)event;                          // doc: appkit/nsview/acceptsfirstmouse(for:)
@property(nullable, assign) NSView* nextKeyView;                    // doc: appkit/nsview/nextkeyview
@end

// doc: appkit/nscontrol, appkit/nsbutton
@interface NSControl : NSView
@property(getter=isEnabled) BOOL enabled;  // doc: appkit/nscontrol/enabled
@property(copy) NSString* stringValue;     // doc: appkit/nscontrol/stringvalue
@end
// doc: appkit/nscontrol/statevalue
typedef NSInteger NSControlStateValue;
static const NSControlStateValue NSControlStateValueOff = 0;  // doc: appkit/nscontrol/statevalue/off
static const NSControlStateValue NSControlStateValueOn = 1;   // doc: appkit/nscontrol/statevalue/on
@interface NSButton : NSControl
@property(copy) NSString* title;         // doc: appkit/nsbutton/title
@property NSControlStateValue state;     // doc: appkit/nsbutton/state
@property(copy) NSString* keyEquivalent;  // doc: appkit/nsbutton/keyequivalent
@end

// doc: appkit/nstextfield, appkit/nssecuretextfield
@interface NSTextField : NSControl
+ (instancetype)textFieldWithString:(NSString*)stringValue API_AVAILABLE(macos(10.12));  // doc: appkit/nstextfield/init(string:)
+ (instancetype)labelWithString:(NSString*)stringValue API_AVAILABLE(macos(10.12));      // doc: appkit/nstextfield/init(labelwithstring:)
@property(nullable, copy) NSString* placeholderString API_AVAILABLE(macos(10.10));                 // doc: appkit/nstextfield/placeholderstring
@end
@interface NSSecureTextField : NSTextField
@end

// doc: appkit/nsscreen
@interface NSScreen : NSObject
@property(class, nullable, readonly) NSScreen* mainScreen;  // doc: appkit/nsscreen/mainscreen
@property(readonly) NSRect frame;                 // doc: appkit/nsscreen/frame
@property(readonly) NSRect visibleFrame;          // doc: appkit/nsscreen/visibleframe
@end

// doc: appkit/nswindow/stylemask
typedef NS_OPTIONS(NSUInteger, NSWindowStyleMask){
    NSWindowStyleMaskBorderless = 0,
    NSWindowStyleMaskTitled = 1 << 0,
    NSWindowStyleMaskClosable = 1 << 1,
    NSWindowStyleMaskMiniaturizable = 1 << 2,
    NSWindowStyleMaskResizable = 1 << 3,
};
// doc: appkit/nswindow/backingstoretype
typedef NS_ENUM(NSUInteger, NSBackingStoreType){
    NSBackingStoreRetained = 0,
    NSBackingStoreNonretained = 1,
    NSBackingStoreBuffered = 2,
};
// doc: appkit/nswindow/buttontype
typedef NS_ENUM(NSUInteger, NSWindowButton){
    NSWindowCloseButton = 0,
    NSWindowMiniaturizeButton = 1,
    NSWindowZoomButton = 2,
};

@protocol NSWindowDelegate;

// doc: appkit/nsapplication/modalresponse
typedef NSInteger NSModalResponse;
static const NSModalResponse NSModalResponseOK = 1;      // doc: appkit/nsapplication/modalresponse/ok
static const NSModalResponse NSModalResponseCancel = 0;  // doc: appkit/nsapplication/modalresponse/cancel

// doc: appkit/nswindow
@interface NSWindow : NSResponder
- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag;           // doc: appkit/nswindow/initwithcontentrect
@property(getter=isReleasedWhenClosed) BOOL releasedWhenClosed;  // doc: appkit/nswindow/releasedwhenclosed
@property(getter=isRestorable) BOOL restorable;  // doc: appkit/nswindow/isrestorable
@property(copy) NSString* title;                          // doc: appkit/nswindow/title
@property NSSize contentMinSize;                          // doc: appkit/nswindow/contentminsize
@property NSSize contentMaxSize;                          // doc: appkit/nswindow/contentmaxsize
@property(null_resettable, copy) NSColor* backgroundColor;             // doc: appkit/nswindow/backgroundcolor
@property(nullable, weak) id<NSWindowDelegate> delegate;         // doc: appkit/nswindow/delegate
@property(nullable, strong) NSView* contentView;               // doc: appkit/nswindow/contentview
@property(nullable, weak) NSView* initialFirstResponder;            // doc: appkit/nswindow/initialfirstresponder
@property(class) BOOL allowsAutomaticWindowTabbing;       // doc: appkit/nswindow/allowsautomaticwindowtabbing
@property(readonly, getter=isVisible) BOOL visible;       // doc: appkit/nswindow/visible
@property(readonly, getter=isZoomed) BOOL zoomed;         // doc: appkit/nswindow/zoomed
@property(readonly) NSRect frame;                         // doc: appkit/nswindow/frame
@property(nullable, readonly) NSScreen* screen;                 // doc: appkit/nswindow/screen
- (NSRect)frameRectForContentRect:(NSRect)contentRect;    // doc: appkit/nswindow/framerect(forcontentrect:)
- (void)setFrame:(NSRect)frameRect display:(BOOL)flag;    // doc: appkit/nswindow/setframe(_:display:)
- (nullable NSButton*)standardWindowButton:(NSWindowButton)b;      // doc: appkit/nswindow/standardwindowbutton
- (void)setFrameTopLeftPoint:(NSPoint)point;              // doc: appkit/nswindow/setframetopleftpoint
- (void)center;                                           // doc: appkit/nswindow/center
- (NSRect)constrainFrameRect:(NSRect)frameRect toScreen:(nullable NSScreen*)screen;  // doc: appkit/nswindow/constrainframerect(_:to:)
- (void)zoom:(nullable id)sender;                                  // doc: appkit/nswindow/zoom
- (void)makeKeyAndOrderFront:(nullable id)sender;                  // doc: appkit/nswindow/makekeyandorderfront
- (void)orderFront:(nullable id)sender;                            // doc: appkit/nswindow/orderfront
- (void)toggleFullScreen:(nullable id)sender;                      // doc: appkit/nswindow/togglefullscreen
- (void)close;                                            // doc: appkit/nswindow/close
@property(nullable, readonly, strong) NSWindow* attachedSheet;      // doc: appkit/nswindow/attachedsheet
- (void)endSheet:(NSWindow*)sheetWindow
      returnCode:(NSModalResponse)returnCode API_AVAILABLE(macos(10.9));  // doc: appkit/nswindow/endsheet(_:returncode:)
- (BOOL)makeFirstResponder:(nullable NSResponder*)responder;      // doc: appkit/nswindow/makefirstresponder(_:)
@end

extern NSNotificationName const NSWindowWillCloseNotification;  // doc: appkit/nswindow/willclosenotification

// doc: appkit/nswindowdelegate
@protocol NSWindowDelegate <NSObject>
@optional
- (BOOL)windowShouldClose:(NSWindow*)sender;                   // doc: appkit/nswindowdelegate/windowshouldclose
- (void)windowWillClose:(NSNotification*)notification;         // doc: appkit/nswindowdelegate/windowwillclose
- (void)windowDidBecomeKey:(NSNotification*)notification;      // doc: appkit/nswindowdelegate/windowdidbecomekey
- (void)windowDidMiniaturize:(NSNotification*)notification;    // doc: appkit/nswindowdelegate/windowdidminiaturize
@end

// doc: appkit/nsevent/eventtype, appkit/nsevent/modifierflags
typedef NS_ENUM(NSUInteger, NSEventType){
    NSEventTypeApplicationDefined = 15,
};
typedef NS_OPTIONS(NSUInteger, NSEventModifierFlags){
    NSEventModifierFlagShift = 1 << 17,
    NSEventModifierFlagControl = 1 << 18,
    NSEventModifierFlagOption = 1 << 19,
    NSEventModifierFlagCommand = 1 << 20,
};
@class NSGraphicsContext;
// doc: appkit/nsevent
@interface NSEvent : NSObject <NSCopying>
+ (nullable NSEvent*)otherEventWithType:(NSEventType)type
                      location:(NSPoint)location
                 modifierFlags:(NSEventModifierFlags)flags
                     timestamp:(NSTimeInterval)time
                  windowNumber:(NSInteger)wNum
                       context:(nullable NSGraphicsContext*)unusedPassNil
                       subtype:(short)subtype
                         data1:(NSInteger)d1
                         data2:(NSInteger)d2;  // doc: appkit/nsevent/othereventwithtype
@end

// doc: appkit/nsmenuitem
@interface NSMenuItem : NSObject <NSCopying>
+ (NSMenuItem*)separatorItem;                           // doc: appkit/nsmenuitem/separatoritem
- (instancetype)initWithTitle:(NSString*)string
                       action:(nullable SEL)selector
                keyEquivalent:(NSString*)charCode;      // doc: appkit/nsmenuitem/initwithtitle
@property(copy) NSString* title;                        // doc: appkit/nsmenuitem/title
@property NSEventModifierFlags keyEquivalentModifierMask;  // doc: appkit/nsmenuitem/keyequivalentmodifiermask
@property(getter=isEnabled) BOOL enabled;               // doc: appkit/nsmenuitem/enabled
@property(nullable, weak) id target;                            // doc: appkit/nsmenuitem/target
@property(nullable, strong) NSMenu* submenu;                    // doc: appkit/nsmenuitem/submenu
@end

// doc: appkit/nsmenu
@interface NSMenu : NSObject <NSCopying>
- (instancetype)initWithTitle:(NSString*)title;  // doc: appkit/nsmenu/initwithtitle
- (void)addItem:(NSMenuItem*)newItem;            // doc: appkit/nsmenu/additem
@end

@class NSRunningApplication;

// doc: appkit/nsapplication/activationpolicy
typedef NS_ENUM(NSInteger, NSApplicationActivationPolicy){
    NSApplicationActivationPolicyRegular = 0,
    NSApplicationActivationPolicyAccessory = 1,
    NSApplicationActivationPolicyProhibited = 2,
};
// doc: appkit/nsapplication/abouttpaneloptionkey
typedef NSString* NSAboutPanelOptionKey;
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName API_AVAILABLE(macos(10.13));     // doc: appkit/nsaboutpaneloptionapplicationname
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion API_AVAILABLE(macos(10.13));  // doc: appkit/nsaboutpaneloptionapplicationversion

@protocol NSApplicationDelegate;

// doc: appkit/nsapplication
@interface NSApplication : NSResponder
@property(class, readonly, strong) NSApplication* sharedApplication;  // doc: appkit/nsapplication/sharedapplication
@property(nullable, weak) id<NSApplicationDelegate> delegate;                 // doc: appkit/nsapplication/delegate
@property(readonly, copy) NSArray<NSWindow*>* windows;                // doc: appkit/nsapplication/windows
@property(nullable, strong) NSMenu* mainMenu;                                   // doc: appkit/nsapplication/mainmenu
@property(nullable, strong) NSMenu* windowsMenu;                                // doc: appkit/nsapplication/windowsmenu
@property(nullable, strong) NSMenu* helpMenu;                                   // doc: appkit/nsapplication/helpmenu
@property(nullable, strong) NSMenu* servicesMenu;                               // doc: appkit/nsapplication/servicesmenu
@property(null_resettable, strong) NSImage* applicationIconImage;                     // doc: appkit/nsapplication/applicationiconimage
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;  // doc: appkit/nsapplication/setactivationpolicy
- (void)activateIgnoringOtherApps:(BOOL)flag
    API_DEPRECATED("use activate", macos(10.0, 14.0));                // doc: appkit/nsapplication/activateignoringotherapps
- (void)activate API_AVAILABLE(macos(14.0));                          // doc: appkit/nsapplication/activate()
- (void)yieldActivationToApplication:(NSRunningApplication*)application
    API_AVAILABLE(macos(14.0));                                       // doc: appkit/nsapplication/yieldactivation(to:)
- (void)run;                                                          // doc: appkit/nsapplication/run
- (void)stop:(nullable id)sender;                                            // doc: appkit/nsapplication/stop
- (void)terminate:(nullable id)sender;                                       // doc: appkit/nsapplication/terminate
- (void)postEvent:(NSEvent*)event atStart:(BOOL)flag;                 // doc: appkit/nsapplication/postevent
- (void)orderFrontStandardAboutPanelWithOptions:
    (NSDictionary<NSAboutPanelOptionKey, id>*)optionsDictionary;      // doc: appkit/nsapplication/orderfrontstandardaboutpanelwith
@end

// doc: appkit/nsapplication/terminatereply
typedef NS_ENUM(NSUInteger, NSApplicationTerminateReply){
    NSTerminateCancel = 0,
    NSTerminateNow = 1,
    NSTerminateLater = 2,
};

// doc: appkit/nsapplicationdelegate
@protocol NSApplicationDelegate <NSObject>
@optional
- (void)applicationWillFinishLaunching:(NSNotification*)notification;  // doc: appkit/nsapplicationdelegate/applicationwillfinishlaunching
- (void)applicationDidFinishLaunching:(NSNotification*)notification;   // doc: appkit/nsapplicationdelegate/applicationdidfinishlaunching
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender;  // doc: appkit/nsapplicationdelegate/applicationshouldterminate
- (void)applicationWillTerminate:(NSNotification*)notification;        // doc: appkit/nsapplicationdelegate/applicationwillterminate
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender
                    hasVisibleWindows:(BOOL)flag;                      // doc: appkit/nsapplicationdelegate/applicationshouldhandlereopen
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender;
- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app API_AVAILABLE(macos(12.0));  // doc: appkit/nsapplicationdelegate/applicationsupportssecurerestorablestate(_:)  // doc: appkit/nsapplicationdelegate/applicationshouldterminateafterl
@end

// doc: appkit/nsapplication/activationoptions
typedef NS_OPTIONS(NSUInteger, NSApplicationActivationOptions){
    NSApplicationActivateAllWindows = 1 << 0,  // doc: appkit/nsapplication/activationoptions/activateallwindows
    NSApplicationActivateIgnoringOtherApps API_DEPRECATED("no effect from macOS 14", macos(10.6, 14.0)) =
        1 << 1,  // doc: appkit/nsapplication/activationoptions/activateignoringotherapps
};

// doc: appkit/nsrunningapplication
@interface NSRunningApplication : NSObject
@property(class, readonly) NSRunningApplication* currentApplication;  // doc: appkit/nsrunningapplication/currentapplication
@property(nullable, readonly) NSString* localizedName;                        // doc: appkit/nsrunningapplication/localizedname
+ (NSArray<NSRunningApplication*>*)runningApplicationsWithBundleIdentifier:
    (NSString*)bundleIdentifier;                         // doc: appkit/nsrunningapplication/runningapplications(withbundleidentifier:)
@property(readonly) pid_t processIdentifier;            // doc: appkit/nsrunningapplication/processidentifier
@property(readonly, getter=isTerminated) BOOL terminated;  // doc: appkit/nsrunningapplication/isterminated
@property(readonly, getter=isFinishedLaunching) BOOL finishedLaunching;  // doc: appkit/nsrunningapplication/isfinishedlaunching
@property(nullable, readonly, copy) NSDate* launchDate;          // doc: appkit/nsrunningapplication/launchdate
- (BOOL)activateWithOptions:(NSApplicationActivationOptions)options;  // doc: appkit/nsrunningapplication/activate(options:)
- (BOOL)activateFromApplication:(NSRunningApplication*)application
                        options:(NSApplicationActivationOptions)options
    API_AVAILABLE(macos(14.0));                          // doc: appkit/nsrunningapplication/activate(from:options:)
@end

// doc: appkit/nsapplication/modalresponse

// doc: appkit/nssavepanel, appkit/nsopenpanel; a save panel is a panel (doc: appkit/nssavepanel, Inherits From)
@interface NSPanel : NSWindow  // doc: appkit/nspanel
@end
@interface NSSavePanel : NSPanel
- (NSModalResponse)runModal;  // doc: appkit/nssavepanel/runmodal
- (void)beginSheetModalForWindow:(NSWindow*)window
               completionHandler:(void (^)(NSModalResponse result))handler;  // doc: appkit/nssavepanel/beginsheetmodalforwindow
@end
@interface NSOpenPanel : NSSavePanel
+ (NSOpenPanel*)openPanel;                       // doc: appkit/nsopenpanel/openpanel
@property BOOL canChooseFiles;                   // doc: appkit/nsopenpanel/canchoosefiles
@property BOOL canChooseDirectories;             // doc: appkit/nsopenpanel/canchoosedirectories
@property BOOL allowsMultipleSelection;          // doc: appkit/nsopenpanel/allowsmultipleselection
@property(readonly) NSArray<NSURL*>* URLs;       // doc: appkit/nsopenpanel/urls
@end

extern NSNotificationName const NSApplicationWillTerminateNotification;  // doc: appkit/nsapplication/willterminatenotification

// doc: appkit/nsalert/modalresponse
static const NSModalResponse NSAlertFirstButtonReturn = 1000;   // doc: appkit/nsapplication/modalresponse/alertfirstbuttonreturn
static const NSModalResponse NSAlertSecondButtonReturn = 1001;  // doc: appkit/nsapplication/modalresponse/alertsecondbuttonreturn

// doc: appkit/nsalert
@interface NSAlert : NSObject
@property(copy) NSString* messageText;                 // doc: appkit/nsalert/messagetext
@property(copy) NSString* informativeText;             // doc: appkit/nsalert/informativetext
@property(nullable, strong) NSView* accessoryView;             // doc: appkit/nsalert/accessoryview
@property BOOL showsSuppressionButton;                 // doc: appkit/nsalert/showssuppressionbutton
@property(nullable, readonly, strong) NSButton* suppressionButton;  // doc: appkit/nsalert/suppressionbutton
@property(readonly, strong) NSWindow* window;          // doc: appkit/nsalert/window
- (NSButton*)addButtonWithTitle:(NSString*)title;      // doc: appkit/nsalert/addbutton(withtitle:)
- (void)layout;                                        // doc: appkit/nsalert/layout()
- (void)beginSheetModalForWindow:(NSWindow*)sheetWindow
               completionHandler:(void (^_Nullable)(NSModalResponse returnCode))handler
    API_AVAILABLE(macos(10.9));  // doc: appkit/nsalert/beginsheetmodal(for:completionhandler:)
@end

NS_ASSUME_NONNULL_END
