// Stand-in declarations of the WebKit interfaces that the macOS backend calls, written from
// Apple's public documentation (developer.apple.com/documentation/<path> for each "doc:" path).
// Only what the backend uses is here; a call of anything else fails the check. Nullability is
// WebKit's own, from its public headers (Source/WebKit/UIProcess/API/Cocoa/<class>.h in WebKit's
// repository), every one of which is a single NS_ASSUME_NONNULL_BEGIN/END region.
#pragma once

#import <AppKit/AppKit.h>

NS_ASSUME_NONNULL_BEGIN

@class WKWebView;
@class WKWebViewConfiguration;

// doc: webkit/wksecurityorigin
@interface WKSecurityOrigin : NSObject
@property(readonly, copy) NSString* protocol;  // doc: webkit/wksecurityorigin/protocol
@property(readonly, copy) NSString* host;      // doc: webkit/wksecurityorigin/host
@property(readonly) NSInteger port;            // doc: webkit/wksecurityorigin/port
@end

// doc: webkit/wkframeinfo
@interface WKFrameInfo : NSObject <NSCopying>
@property(readonly, getter=isMainFrame) BOOL mainFrame;        // doc: webkit/wkframeinfo/mainframe
@property(readonly, copy) NSURLRequest* request;               // doc: webkit/wkframeinfo/request
@property(readonly) WKSecurityOrigin* securityOrigin;          // doc: webkit/wkframeinfo/securityorigin
@end

// doc: webkit/wkscriptmessage
@interface WKScriptMessage : NSObject
@property(readonly, copy) id body;                 // doc: webkit/wkscriptmessage/body
@property(nullable, readonly, weak) WKWebView* webView;  // doc: webkit/wkscriptmessage/webview
@property(readonly, copy) WKFrameInfo* frameInfo;  // doc: webkit/wkscriptmessage/frameinfo
@property(readonly, copy) NSString* name;          // doc: webkit/wkscriptmessage/name
@end

@class WKUserContentController;
// doc: webkit/wkscriptmessagehandler
@protocol WKScriptMessageHandler <NSObject>
@required
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message;  // doc: webkit/wkscriptmessagehandler/usercontentcontroller(_:didreceive:)
@end

// doc: webkit/wkuserscriptinjectiontime
typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime){
    WKUserScriptInjectionTimeAtDocumentStart = 0,
    WKUserScriptInjectionTimeAtDocumentEnd = 1,
};
// doc: webkit/wkuserscript
@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;  // doc: webkit/wkuserscript/init(source:injectiontime:formainframeonly:)
@end

// doc: webkit/wkusercontentcontroller
@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript*)userScript;                         // doc: webkit/wkusercontentcontroller/adduserscript(_:)
- (void)addScriptMessageHandler:(id<WKScriptMessageHandler>)scriptMessageHandler
                           name:(NSString*)name;                          // doc: webkit/wkusercontentcontroller/add(_:name:)
- (void)removeScriptMessageHandlerForName:(NSString*)name;               // doc: webkit/wkusercontentcontroller/removescriptmessagehandler(forname:)
@end

// doc: webkit/wkurlschemetask
@protocol WKURLSchemeTask <NSObject>
@property(readonly, copy) NSURLRequest* request;           // doc: webkit/wkurlschemetask/request
- (void)didReceiveResponse:(NSURLResponse*)response;       // doc: webkit/wkurlschemetask/didreceive(_:)-1zjcm
- (void)didReceiveData:(NSData*)data;                      // doc: webkit/wkurlschemetask/didreceive(_:)-2d3bt
- (void)didFinish;                                         // doc: webkit/wkurlschemetask/didfinish()
- (void)didFailWithError:(NSError*)error;                  // doc: webkit/wkurlschemetask/didfailwitherror(_:)
@end

// doc: webkit/wkurlschemehandler
@protocol WKURLSchemeHandler <NSObject>
@required
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;  // doc: webkit/wkurlschemehandler/webview(_:start:)
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;   // doc: webkit/wkurlschemehandler/webview(_:stop:)
@end

// doc: webkit/wkwebsitedatastore
@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore*)defaultDataStore;  // doc: webkit/wkwebsitedatastore/default()
@end

// doc: webkit/wkpreferences
@interface WKPreferences : NSObject
@property BOOL tabFocusesLinks;                                             // doc: webkit/wkpreferences/tabfocuseslinks
@property(getter=isElementFullscreenEnabled) BOOL elementFullscreenEnabled
    API_AVAILABLE(macos(12.3));                                             // doc: webkit/wkpreferences/iselementfullscreenenabled
@end

// doc: webkit/wkwebpagepreferences
API_AVAILABLE(macos(10.15))
@interface WKWebpagePreferences : NSObject
@property BOOL allowsContentJavaScript API_AVAILABLE(macos(11.0));  // doc: webkit/wkwebpagepreferences/allowscontentjavascript
@end

// doc: webkit/wkaudiovisualmediatypes
typedef NS_OPTIONS(NSUInteger, WKAudiovisualMediaTypes){
    WKAudiovisualMediaTypeNone = 0,
    WKAudiovisualMediaTypeAudio = 1 << 0,
    WKAudiovisualMediaTypeVideo = 1 << 1,
    WKAudiovisualMediaTypeAll = NSUIntegerMax,
};

// doc: webkit/wkwebviewconfiguration
@interface WKWebViewConfiguration : NSObject <NSCopying>
@property(strong) WKUserContentController* userContentController;  // doc: webkit/wkwebviewconfiguration/usercontentcontroller
@property(strong) WKWebsiteDataStore* websiteDataStore;            // doc: webkit/wkwebviewconfiguration/websitedatastore
@property(strong) WKPreferences* preferences;                      // doc: webkit/wkwebviewconfiguration/preferences
@property(copy) WKWebpagePreferences* defaultWebpagePreferences
    API_AVAILABLE(macos(10.15));                                   // doc: webkit/wkwebviewconfiguration/defaultwebpagepreferences
@property WKAudiovisualMediaTypes mediaTypesRequiringUserActionForPlayback;  // doc: webkit/wkwebviewconfiguration/mediatypesrequiringuseractionforplayback
- (void)setURLSchemeHandler:(nullable id<WKURLSchemeHandler>)urlSchemeHandler
               forURLScheme:(NSString*)urlScheme;                  // doc: webkit/wkwebviewconfiguration/seturlschemehandler(_:forurlscheme:)
@end

// doc: webkit/wknavigation
@interface WKNavigation : NSObject
@end

// doc: webkit/wknavigationaction
@interface WKNavigationAction : NSObject
@property(readonly, copy) NSURLRequest* request;                               // doc: webkit/wknavigationaction/request
@property(nullable, readonly, copy) WKFrameInfo* targetFrame;                        // doc: webkit/wknavigationaction/targetframe
@property(readonly) BOOL shouldPerformDownload API_AVAILABLE(macos(11.3));     // doc: webkit/wknavigationaction/shouldperformdownload
@end

// doc: webkit/wknavigationresponse
@interface WKNavigationResponse : NSObject
@property(readonly, getter=isForMainFrame) BOOL forMainFrame;  // doc: webkit/wknavigationresponse/isformainframe
@property(readonly) BOOL canShowMIMEType;                      // doc: webkit/wknavigationresponse/canshowmimetype
@end

// doc: webkit/wknavigationactionpolicy, webkit/wknavigationresponsepolicy
typedef NS_ENUM(NSInteger, WKNavigationActionPolicy){
    WKNavigationActionPolicyCancel = 0,
    WKNavigationActionPolicyAllow = 1,
    WKNavigationActionPolicyDownload API_AVAILABLE(macos(11.3)) = 2,
};
typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy){
    WKNavigationResponsePolicyCancel = 0,
    WKNavigationResponsePolicyAllow = 1,
    WKNavigationResponsePolicyDownload API_AVAILABLE(macos(11.3)) = 2,
};

// doc: webkit/wknavigationdelegate
@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;  // doc: webkit/wknavigationdelegate/webview(_:decidepolicyfor:decisionhandler:)-2ni62
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;  // doc: webkit/wknavigationdelegate/webview(_:decidepolicyfor:decisionhandler:)-2lzne
- (void)webView:(WKWebView*)webView didStartProvisionalNavigation:(null_unspecified WKNavigation*)navigation;  // doc: webkit/wknavigationdelegate/webview(_:didstartprovisionalnavigation:)
- (void)webView:(WKWebView*)webView didCommitNavigation:(null_unspecified WKNavigation*)navigation;            // doc: webkit/wknavigationdelegate/webview(_:didcommit:)
- (void)webView:(WKWebView*)webView didFinishNavigation:(null_unspecified WKNavigation*)navigation;            // doc: webkit/wknavigationdelegate/webview(_:didfinish:)
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(null_unspecified WKNavigation*)navigation
                       withError:(NSError*)error;  // doc: webkit/wknavigationdelegate/webview(_:didfailprovisionalnavigation:witherror:)
- (void)webView:(WKWebView*)webView
    didFailNavigation:(null_unspecified WKNavigation*)navigation
            withError:(NSError*)error;  // doc: webkit/wknavigationdelegate/webview(_:didfail:witherror:)
- (void)webView:(WKWebView*)webView
    didReceiveAuthenticationChallenge:(NSURLAuthenticationChallenge*)challenge
                    completionHandler:(void (^)(NSURLSessionAuthChallengeDisposition disposition,
                                                NSURLCredential* _Nullable credential))completionHandler;  // doc: webkit/wknavigationdelegate/webview(_:didreceive:completionhandler:)
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;  // doc: webkit/wknavigationdelegate/webviewwebcontentprocessdidterminate(_:)
@end

// doc: webkit/wkwindowfeatures
@interface WKWindowFeatures : NSObject
@end

// doc: webkit/wkopenpanelparameters
@interface WKOpenPanelParameters : NSObject
@property(readonly) BOOL allowsMultipleSelection;  // doc: webkit/wkopenpanelparameters/allowsmultipleselection
@property(readonly) BOOL allowsDirectories;        // doc: webkit/wkopenpanelparameters/allowsdirectories
@end

// doc: webkit/wkmediacapturetype, webkit/wkpermissiondecision
typedef NS_ENUM(NSInteger, WKMediaCaptureType){
    WKMediaCaptureTypeCamera = 0,
    WKMediaCaptureTypeMicrophone = 1,
    WKMediaCaptureTypeCameraAndMicrophone = 2,
} API_AVAILABLE(macos(12.0));
typedef NS_ENUM(NSInteger, WKPermissionDecision){
    WKPermissionDecisionPrompt = 0,
    WKPermissionDecisionGrant = 1,
    WKPermissionDecisionDeny = 2,
} API_AVAILABLE(macos(12.0));

// doc: webkit/wkuidelegate
@protocol WKUIDelegate <NSObject>
@optional
- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;  // doc: webkit/wkuidelegate/webview(_:createwebviewwith:for:windowfeatures:)
- (void)webViewDidClose:(WKWebView*)webView;  // doc: webkit/wkuidelegate/webviewdidclose(_:)
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler;  // doc: webkit/wkuidelegate/webview(_:runjavascriptalertpanelwithmessage:initiatedbyframe:completionhandler:)
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler;  // doc: webkit/wkuidelegate/webview(_:runjavascriptconfirmpanelwithmessage:initiatedbyframe:completionhandler:)
- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(nullable NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString* _Nullable result))completionHandler;  // doc: webkit/wkuidelegate/webview(_:runjavascripttextinputpanelwithprompt:defaulttext:initiatedbyframe:completionhandler:)
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* _Nullable URLs))completionHandler;  // doc: webkit/wkuidelegate/webview(_:runopenpanelwith:initiatedbyframe:completionhandler:)
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    API_AVAILABLE(macos(12.0));  // doc: webkit/wkuidelegate/webview(_:requestmediacapturepermissionfor:initiatedbyframe:type:decisionhandler:)
@end

// doc: webkit/wkcontentworld
API_AVAILABLE(macos(11.0))
@interface WKContentWorld : NSObject
@property(class, readonly) WKContentWorld* pageWorld;  // doc: webkit/wkcontentworld/page
@end

// doc: webkit/wkwebview
@interface WKWebView : NSView
- (instancetype)initWithFrame:(NSRect)frame
                configuration:(WKWebViewConfiguration*)configuration;  // doc: webkit/wkwebview/init(frame:configuration:)
@property(readonly, copy) WKWebViewConfiguration* configuration;      // doc: webkit/wkwebview/configuration
@property(nullable, weak) id<WKNavigationDelegate> navigationDelegate;        // doc: webkit/wkwebview/navigationdelegate
@property(nullable, weak) id<WKUIDelegate> UIDelegate;                       // doc: webkit/wkwebview/uidelegate
@property(nullable, readonly, copy) NSURL* URL;                              // doc: webkit/wkwebview/url
@property(readonly) double estimatedProgress;                          // doc: webkit/wkwebview/estimatedprogress
@property BOOL allowsBackForwardNavigationGestures;                   // doc: webkit/wkwebview/allowsbackforwardnavigationgestures
@property BOOL allowsMagnification;                                   // doc: webkit/wkwebview/allowsmagnification
@property(nullable, copy) NSString* customUserAgent;                         // doc: webkit/wkwebview/customuseragent
@property CGFloat pageZoom API_AVAILABLE(macos(11.0));                // doc: webkit/wkwebview/pagezoom
@property(null_resettable, copy) NSColor* underPageBackgroundColor API_AVAILABLE(macos(12.0));  // doc: webkit/wkwebview/underpagebackgroundcolor
@property(getter=isInspectable) BOOL inspectable API_AVAILABLE(macos(13.3));   // doc: webkit/wkwebview/isinspectable
- (nullable WKNavigation*)loadRequest:(NSURLRequest*)request;                  // doc: webkit/wkwebview/load(_:)
- (nullable WKNavigation*)loadHTMLString:(NSString*)string baseURL:(nullable NSURL*)baseURL;  // doc: webkit/wkwebview/loadhtmlstring(_:baseurl:)
- (WKNavigation*)loadSimulatedRequest:(NSURLRequest*)request
                   responseHTMLString:(NSString*)string
    API_AVAILABLE(macos(12.0));  // doc: webkit/wkwebview/loadsimulatedrequest(_:responsehtml:)
- (nullable WKNavigation*)reload;                                              // doc: webkit/wkwebview/reload()
- (void)stopLoading;                                                  // doc: webkit/wkwebview/stoploading()
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^_Nullable)(id _Nullable result, NSError* _Nullable error))completionHandler;  // doc: webkit/wkwebview/evaluatejavascript(_:completionhandler:)
- (void)evaluateJavaScript:(NSString*)javaScriptString
                   inFrame:(nullable WKFrameInfo*)frame
            inContentWorld:(WKContentWorld*)contentWorld
         completionHandler:(void (^_Nullable)(id _Nullable result, NSError* _Nullable error))completionHandler
    API_AVAILABLE(macos(11.0));  // doc: webkit/wkwebview/evaluatejavascript(_:in:in:completionhandler:)
@end

NS_ASSUME_NONNULL_END
