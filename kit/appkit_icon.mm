// The AppKit icon layer (Objective-C++, Apple builds only).
#include "kit/appkit_icon.h"

#import <AppKit/AppKit.h>

#if !__has_feature(objc_arc)
#error "kit/appkit_icon.mm is written for ARC (-fobjc-arc)"
#endif

namespace vestrane::kit {

void set_application_icon(const std::string& icon_path) {
  const char* failure = nullptr;
  @autoreleasepool {
    @try {
      Class application_class = NSClassFromString(@"NSApplication");
      Class image_class = NSClassFromString(@"NSImage");
      NSString* path = [NSString stringWithUTF8String:icon_path.c_str()];
      if (application_class == nil || image_class == nil) {
        failure = "AppKit cannot be reached";
      } else if (path == nil) {
        failure = "the icon path is not UTF-8";
      } else {
        NSApplication* application = [application_class sharedApplication];
        NSImage* image = [[image_class alloc] initWithContentsOfFile:path];
        if (application != nil && image != nil) [application setApplicationIconImage:image];
      }
    } @catch (NSException*) {
      failure = "AppKit refused the icon";
    }
  }
  if (failure != nullptr) throw AppKitUnavailable(failure);
}

}  // namespace vestrane::kit
