// Stand-in declarations of the Foundation and Core Foundation interfaces that the macOS backend
// calls, written from Apple's public documentation (developer.apple.com/documentation/<path> for
// each "doc:" path). Only what the backend uses is here; a call of anything else fails the check.
// Nullability is Foundation's own: everything inside NS_ASSUME_NONNULL_BEGIN/END is nonnull unless
// marked, and a mark stands where Apple's header (and the documentation's optional type) has one.
#pragma once

#include <limits.h>
#include <stddef.h>
#include <stdint.h>
// pid_t, which Foundation takes from the C library (doc: foundation/processinfo/processidentifier).
#include <sys/types.h>

#include "availability.h"
#import <objc/NSObject.h>

// As Foundation spells its audited regions (NSObjCRuntime.h).
#define NS_ASSUME_NONNULL_BEGIN _Pragma("clang assume_nonnull begin")
#define NS_ASSUME_NONNULL_END _Pragma("clang assume_nonnull end")
// doc: foundation/nsuintegermax
#define NSUIntegerMax ULONG_MAX

NS_ASSUME_NONNULL_BEGIN

// doc: corefoundation/cgfloat
typedef double CGFloat;
// doc: foundation/nstimeinterval
typedef double NSTimeInterval;

// doc: corefoundation/cftyperef, corefoundation/cfindex
typedef const void* CFTypeRef;
typedef long CFIndex;
typedef const struct __CFData* CFDataRef;
typedef const struct __CFArray* CFArrayRef;
// doc: foundation/1cfbridgingrelease
id _Nullable CFBridgingRelease(CFTypeRef _Nullable object);

// doc: foundation/nspoint, foundation/nssize, foundation/nsrect
typedef struct CGPoint {
  CGFloat x;
  CGFloat y;
} NSPoint;
typedef struct CGSize {
  CGFloat width;
  CGFloat height;
} NSSize;
typedef struct CGRect {
  NSPoint origin;
  NSSize size;
} NSRect;
// doc: foundation/nszeropoint
extern const NSPoint NSZeroPoint;
// doc: foundation/nsmakerect, foundation/nsmakesize, foundation/nsmakepoint
static inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  return NSRect{{x, y}, {w, h}};
}
static inline NSSize NSMakeSize(CGFloat w, CGFloat h) {
  return NSSize{w, h};
}
static inline NSPoint NSMakePoint(CGFloat x, CGFloat y) {
  return NSPoint{x, y};
}
// doc: foundation/nswidth, foundation/nsheight, foundation/nsminx, foundation/nsminy,
// foundation/nsmaxy
static inline CGFloat NSWidth(NSRect r) {
  return r.size.width;
}
static inline CGFloat NSHeight(NSRect r) {
  return r.size.height;
}
static inline CGFloat NSMinY(NSRect r) {
  return r.origin.y;
}
static inline CGFloat NSMinX(NSRect r) {
  return r.origin.x;
}
static inline CGFloat NSMaxY(NSRect r) {
  return r.origin.y + r.size.height;
}

// doc: foundation/nscopying
@protocol NSCopying
- (id)copyWithZone:(nullable void*)zone;
@end

// doc: foundation/nsfastenumeration
typedef struct {
  unsigned long state;
  __unsafe_unretained id _Nullable* _Nullable itemsPtr;
  unsigned long* _Nullable mutationsPtr;
  unsigned long extra[5];
} NSFastEnumerationState;
@protocol NSFastEnumeration
- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState*)state
                                  objects:(__unsafe_unretained id _Nullable[_Nonnull])buffer
                                    count:(NSUInteger)len;
@end

// doc: objectivec/nsobject/nskeyvaluecoding (the informal protocol)
@interface NSObject (NSKeyValueCoding)
- (void)setValue:(nullable id)value forKey:(NSString*)key;  // doc: objectivec/nsobject/setvalue
@end

// doc: foundation/nsstring
typedef NSUInteger NSStringEncoding;
static const NSStringEncoding NSUTF8StringEncoding = 4;  // doc: foundation/nsutf8stringencoding
@interface NSString : NSObject <NSCopying>
- (nullable instancetype)initWithBytes:(const void*)bytes
                       length:(NSUInteger)len
                     encoding:(NSStringEncoding)encoding;  // doc: foundation/nsstring/initwithbytes
@property(nullable, readonly) const char* UTF8String;           // doc: foundation/nsstring/utf8string
- (BOOL)isEqualToString:(NSString*)aString;            // doc: foundation/nsstring/isequaltostring
@end
// doc: foundation/1nsselectorfromstring
SEL NSSelectorFromString(NSString* aSelectorName);

// doc: foundation/nsnumber
@interface NSNumber : NSObject <NSCopying>
+ (NSNumber*)numberWithBool:(BOOL)value;  // doc: foundation/nsnumber/numberwithbool
@end

// doc: foundation/nsdata
@interface NSData : NSObject <NSCopying>
+ (instancetype)dataWithBytes:(nullable const void*)bytes length:(NSUInteger)length;  // doc: foundation/nsdata/datawithbytes
@property(readonly) const void* bytes;     // doc: foundation/nsdata/bytes
@property(readonly) NSUInteger length;     // doc: foundation/nsdata/length
@end

// doc: foundation/nsarray
@interface NSArray<__covariant ObjectType> : NSObject <NSCopying, NSFastEnumeration>
+ (instancetype)arrayWithObjects:(const ObjectType _Nonnull[_Nonnull])objects count:(NSUInteger)cnt;  // doc: foundation/nsarray/arraywithobjects
@property(readonly) NSUInteger count;                            // doc: foundation/nsarray/count
@property(nullable, readonly) ObjectType firstObject;                      // doc: foundation/nsarray/firstobject
- (ObjectType)objectAtIndexedSubscript:(NSUInteger)idx;         // doc: foundation/nsarray/objectatindexedsubscript
@end

// doc: foundation/nsmutablearray
@interface NSMutableArray<ObjectType> : NSArray <ObjectType>
+ (instancetype)array;                       // doc: foundation/nsarray/array
- (void)addObject:(ObjectType)anObject;      // doc: foundation/nsmutablearray/addobject
@end

// doc: foundation/nsdictionary
@interface NSDictionary<__covariant KeyType, __covariant ObjectType>
    : NSObject <NSCopying, NSFastEnumeration>
+ (instancetype)dictionaryWithObjects:(const ObjectType _Nonnull[_Nullable])objects
                              forKeys:(const KeyType<NSCopying> _Nonnull[_Nullable])keys
                                count:(NSUInteger)cnt;  // doc: foundation/nsdictionary/dictionarywithobjects
- (nullable ObjectType)objectForKeyedSubscript:(KeyType)key;    // doc: foundation/nsdictionary/objectforkeyedsubscript
@end

// doc: foundation/nsmutabledictionary
@interface NSMutableDictionary<KeyType, ObjectType> : NSDictionary <KeyType, ObjectType>
+ (instancetype)dictionary;  // doc: foundation/nsdictionary/dictionary
- (void)setObject:(nullable ObjectType)obj forKeyedSubscript:(KeyType<NSCopying>)key;  // doc: foundation/nsmutabledictionary/setobject
@end

// doc: foundation/nskeyvalueobservingoptions
typedef NS_OPTIONS(NSUInteger, NSKeyValueObservingOptions){
    NSKeyValueObservingOptionNew = 0x01,
    NSKeyValueObservingOptionOld = 0x02,
    NSKeyValueObservingOptionInitial = 0x04,
    NSKeyValueObservingOptionPrior = 0x08,
};
// doc: foundation/nskeyvaluechangekey
typedef NSString* NSKeyValueChangeKey;

// doc: objectivec/nsobject/nskeyvalueobserving (the informal protocol)
@interface NSObject (NSKeyValueObserving)
- (void)observeValueForKeyPath:(nullable NSString*)keyPath
                      ofObject:(nullable id)object
                        change:(nullable NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(nullable void*)context;  // doc: objectivec/nsobject/observevalue(forkeypath:of:change:context:)
@end

// doc: objectivec/nsobject/nskeyvalueobserverregistration
@interface NSObject (NSKeyValueObserverRegistration)
- (void)addObserver:(NSObject*)observer
         forKeyPath:(NSString*)keyPath
            options:(NSKeyValueObservingOptions)options
            context:(nullable void*)context;  // doc: objectivec/nsobject/addobserver(_:forkeypath:options:context:)
- (void)removeObserver:(NSObject*)observer
            forKeyPath:(NSString*)keyPath
               context:(nullable void*)context API_AVAILABLE(macos(10.7));  // doc: objectivec/nsobject/removeobserver(_:forkeypath:context:)
@end

// doc: foundation/nsset, foundation/nsmutableset
@interface NSSet<__covariant ObjectType> : NSObject <NSCopying, NSFastEnumeration>
- (BOOL)containsObject:(ObjectType)anObject;  // doc: foundation/nsset/containsobject
@end
@interface NSMutableSet<ObjectType> : NSSet <ObjectType>
+ (instancetype)set;                           // doc: foundation/nsset/set
- (void)addObject:(ObjectType)object;          // doc: foundation/nsmutableset/addobject
- (void)removeObject:(ObjectType)object;       // doc: foundation/nsmutableset/removeobject
@end

// doc: foundation/nsdate
@interface NSDate : NSObject <NSCopying>
@property(readonly) NSTimeInterval timeIntervalSinceReferenceDate;  // doc: foundation/nsdate/timeintervalsincereferencedate
@end

// doc: foundation/nsnotification
@interface NSNotification : NSObject <NSCopying>
@property(nullable, readonly, strong) id object;  // doc: foundation/nsnotification/object
@end

// doc: foundation/nsnotification/name
typedef NSString* NSNotificationName;

// doc: foundation/notificationcenter
@interface NSNotificationCenter : NSObject
@property(class, readonly, strong) NSNotificationCenter* defaultCenter;  // doc: foundation/notificationcenter/default
- (void)addObserver:(id)observer
           selector:(SEL)aSelector
               name:(nullable NSNotificationName)aName
             object:(nullable id)anObject;      // doc: foundation/notificationcenter/addobserver(_:selector:name:object:)
- (void)removeObserver:(id)observer;  // doc: foundation/notificationcenter/removeobserver(_:)
@end

// doc: foundation/nserror
typedef NSString* NSErrorDomain;
typedef NSString* NSErrorUserInfoKey;  // doc: foundation/nserroruserinfokey
extern NSErrorDomain const NSURLErrorDomain;  // doc: foundation/nsurlerrordomain
enum {
  NSURLErrorCancelled = -999,  // doc: foundation/1url_loading_system_error_codes/nsurlerrorcancelled
};
// The failing address of an error from the URL loading system, as an NSURL and as a string.
extern NSErrorUserInfoKey const NSURLErrorFailingURLErrorKey API_AVAILABLE(macos(10.6));  // doc: foundation/nsurlerrorfailingurlerrorkey
extern NSErrorUserInfoKey const NSURLErrorFailingURLStringErrorKey
    API_DEPRECATED("Use NSURLErrorFailingURLErrorKey instead", macos(10.6, 15.4));  // doc: foundation/nsurlerrorfailingurlstringerrorkey
@interface NSError : NSObject <NSCopying>
+ (instancetype)errorWithDomain:(NSErrorDomain)domain
                           code:(NSInteger)code
                       userInfo:(nullable NSDictionary<NSErrorUserInfoKey, id>*)dict;  // doc: foundation/nserror/errorwithdomain
@property(readonly, copy) NSErrorDomain domain;                      // doc: foundation/nserror/domain
@property(readonly) NSInteger code;                                  // doc: foundation/nserror/code
@property(readonly, copy) NSDictionary<NSErrorUserInfoKey, id>* userInfo;  // doc: foundation/nserror/userinfo
@property(readonly, copy) NSString* localizedDescription;            // doc: foundation/nserror/localizeddescription
@end

// doc: foundation/timer
@interface NSTimer : NSObject
+ (NSTimer*)timerWithTimeInterval:(NSTimeInterval)interval
                          repeats:(BOOL)repeats
                            block:(void (^)(NSTimer* timer))block
    API_AVAILABLE(macos(10.12));  // doc: foundation/timer/init(timeinterval:repeats:block:)
- (void)invalidate;               // doc: foundation/timer/invalidate()
@end

// doc: foundation/runloop, foundation/runloop/mode
typedef NSString* NSRunLoopMode;
extern NSRunLoopMode const NSRunLoopCommonModes;  // doc: foundation/runloop/mode/common
@interface NSRunLoop : NSObject
@property(class, readonly, strong) NSRunLoop* mainRunLoop;  // doc: foundation/runloop/main
- (void)addTimer:(NSTimer*)timer forMode:(NSRunLoopMode)mode;  // doc: foundation/runloop/add(_:formode:)
@end

// doc: foundation/nsurl
@interface NSURL : NSObject <NSCopying>
+ (nullable instancetype)URLWithString:(NSString*)URLString;      // doc: foundation/nsurl/urlwithstring
@property(nullable, readonly, copy) NSString* absoluteString;      // doc: foundation/nsurl/absolutestring
@property(nullable, readonly, copy) NSString* path;              // doc: foundation/nsurl/path
@property(readonly, getter=isFileURL) BOOL fileURL;      // doc: foundation/nsurl/fileurl
@property(readonly) const char* fileSystemRepresentation
    API_AVAILABLE(macos(10.9));                          // doc: foundation/nsurl/filesystemrepresentation
@end

// doc: foundation/filemanager/searchpathdirectory, foundation/filemanager/searchpathdomainmask
typedef NS_ENUM(NSUInteger, NSSearchPathDirectory){
    NSApplicationSupportDirectory = 14,
};
typedef NS_OPTIONS(NSUInteger, NSSearchPathDomainMask){
    NSUserDomainMask = 1,
};

// doc: foundation/filemanager
@interface NSFileManager : NSObject
@property(class, readonly, strong) NSFileManager* defaultManager;  // doc: foundation/filemanager/default
- (NSArray<NSURL*>*)URLsForDirectory:(NSSearchPathDirectory)directory
                           inDomains:(NSSearchPathDomainMask)domainMask
    API_AVAILABLE(macos(10.6));  // doc: foundation/filemanager/urls(for:in:)
@end

// doc: foundation/nsurlcomponents
@interface NSURLComponents : NSObject <NSCopying>
+ (nullable instancetype)componentsWithURL:(NSURL*)url
          resolvingAgainstBaseURL:(BOOL)resolve;  // doc: foundation/nsurlcomponents/componentswithurl
@property(nullable, copy) NSString* percentEncodedPath;     // doc: foundation/nsurlcomponents/percentencodedpath
@end

// doc: foundation/nsstream, foundation/nsinputstream
@interface NSStream : NSObject
- (void)open;   // doc: foundation/nsstream/open
- (void)close;  // doc: foundation/nsstream/close
@end
@interface NSInputStream : NSStream
- (NSInteger)read:(uint8_t*)buffer maxLength:(NSUInteger)len;  // doc: foundation/nsinputstream/read
@end

// doc: foundation/nsurlrequest
@interface NSURLRequest : NSObject <NSCopying>
+ (instancetype)requestWithURL:(NSURL*)URL;                      // doc: foundation/nsurlrequest/requestwithurl
@property(nullable, readonly, copy) NSURL* URL;                         // doc: foundation/nsurlrequest/url
@property(nullable, readonly, copy) NSString* HTTPMethod;                // doc: foundation/nsurlrequest/httpmethod
@property(nullable, readonly, copy) NSData* HTTPBody;                    // doc: foundation/nsurlrequest/httpbody
@property(nullable, readonly, strong) NSInputStream* HTTPBodyStream;       // doc: foundation/nsurlrequest/httpbodystream
@property(nullable, readonly, copy) NSDictionary<NSString*, NSString*>* allHTTPHeaderFields;  // doc: foundation/nsurlrequest/allhttpheaderfields
@end

// doc: foundation/nsurlresponse, foundation/nshttpurlresponse
@interface NSURLResponse : NSObject <NSCopying>
@end
@interface NSHTTPURLResponse : NSURLResponse
- (nullable instancetype)initWithURL:(NSURL*)url
                          statusCode:(NSInteger)statusCode
                         HTTPVersion:(nullable NSString*)HTTPVersion
                        headerFields:(nullable NSDictionary<NSString*, NSString*>*)headerFields;  // doc: foundation/nshttpurlresponse/initwithurl
@end

// Server trust, as Security declares it (doc: security/sectrust).
typedef struct __SecTrust* SecTrustRef;

// doc: foundation/nsurlprotectionspace
extern NSString* const NSURLAuthenticationMethodServerTrust;  // doc: foundation/nsurlauthenticationmethodservertrust
extern NSString* const NSURLAuthenticationMethodHTTPBasic;    // doc: foundation/nsurlauthenticationmethodhttpbasic
extern NSString* const NSURLAuthenticationMethodHTTPDigest;   // doc: foundation/nsurlauthenticationmethodhttpdigest
extern NSString* const NSURLAuthenticationMethodNTLM;         // doc: foundation/nsurlauthenticationmethodntlm
@interface NSURLProtectionSpace : NSObject <NSCopying>
@property(readonly, copy) NSString* host;                  // doc: foundation/nsurlprotectionspace/host
@property(nullable, readonly, copy) NSString* realm;               // doc: foundation/nsurlprotectionspace/realm
@property(readonly, copy) NSString* authenticationMethod;  // doc: foundation/nsurlprotectionspace/authenticationmethod
@property(nullable, readonly) SecTrustRef serverTrust;             // doc: foundation/nsurlprotectionspace/servertrust
@end

// doc: foundation/urlauthenticationchallenge
@class NSURLCredential;
@interface NSURLAuthenticationChallenge : NSObject
@property(readonly, copy) NSURLProtectionSpace* protectionSpace;  // doc: foundation/urlauthenticationchallenge/protectionspace
@property(readonly) NSInteger previousFailureCount;               // doc: foundation/urlauthenticationchallenge/previousfailurecount
@property(nullable, readonly, copy) NSURLCredential* proposedCredential;    // doc: foundation/urlauthenticationchallenge/proposedcredential
@end

// doc: foundation/urlcredential/persistence
typedef NS_ENUM(NSUInteger, NSURLCredentialPersistence){
    NSURLCredentialPersistenceNone = 0,
    NSURLCredentialPersistenceForSession = 1,
    NSURLCredentialPersistencePermanent = 2,
    NSURLCredentialPersistenceSynchronizable = 3,
};

// doc: foundation/urlcredential
@interface NSURLCredential : NSObject <NSCopying>
+ (NSURLCredential*)credentialForTrust:(SecTrustRef)trust;  // doc: foundation/urlcredential/credentialfortrust
+ (NSURLCredential*)credentialWithUser:(NSString*)user
                              password:(NSString*)password
                           persistence:(NSURLCredentialPersistence)persistence;  // doc: foundation/urlcredential/credentialwithuser:password:persistence:
@property(nullable, readonly, copy) NSString* user;// doc: foundation/urlcredential/user
@end

// doc: foundation/urlsession/authchallengedisposition
typedef NS_ENUM(NSInteger, NSURLSessionAuthChallengeDisposition){
    NSURLSessionAuthChallengeUseCredential = 0,
    NSURLSessionAuthChallengePerformDefaultHandling = 1,
    NSURLSessionAuthChallengeCancelAuthenticationChallenge = 2,
    NSURLSessionAuthChallengeRejectProtectionSpace = 3,
};

NS_ASSUME_NONNULL_END
