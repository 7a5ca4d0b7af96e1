// Stand-in declarations of the root class and protocol as the Objective-C runtime declares them
// (<objc/NSObject.h>, doc: objectivec/nsobject, objectivec/nsobjectprotocol). The runtime's header
// carries no nullability marks, so neither does this one: Foundation's audited regions do not
// reach it.
#pragma once

// doc: objectivec/bool
typedef bool BOOL;
#define YES __objc_yes
#define NO __objc_no
// doc: objectivec/nil
#define nil nullptr
// doc: objectivec/nsinteger, objectivec/nsuinteger
typedef long NSInteger;
typedef unsigned long NSUInteger;

@class NSString;
@class NSMethodSignature;

// doc: objectivec/nsobjectprotocol
@protocol NSObject
- (BOOL)isEqual:(id)object;
@property(readonly) NSUInteger hash;
- (BOOL)isKindOfClass:(Class)aClass;
- (BOOL)respondsToSelector:(SEL)aSelector;
@end

// doc: objectivec/nsobject
__attribute__((objc_root_class))
@interface NSObject <NSObject> {
  Class isa;
}
+ (instancetype)alloc;                 // doc: objectivec/nsobject/alloc
+ (instancetype)new;                   // doc: objectivec/nsobject/new
- (instancetype)init;                  // doc: objectivec/nsobject/init
+ (Class)class;                        // doc: objectivec/nsobject/class
+ (BOOL)instancesRespondToSelector:(SEL)aSelector;
- (void)dealloc;                       // doc: objectivec/nsobject/dealloc
@end
