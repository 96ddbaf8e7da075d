// macOS: the first of the user's preferred languages, already a tag
// ("de-DE", "zh-Hans-CN").
#import <Foundation/Foundation.h>

#include <string>

#include "kit/system_language.h"

namespace vestrane::kit {

std::string system_language() {
  @autoreleasepool {
    NSString* first = [[NSLocale preferredLanguages] firstObject];
    if (first == nil) return "";
    const char* text = [first UTF8String];
    return text == nullptr ? std::string() : language_tag(text);
  }
}

}  // namespace vestrane::kit
