// The stand-in for systems without AppKit.
#include "kit/appkit_icon.h"

namespace vestrane::kit {

void set_application_icon(const std::string& /*path*/) {
  throw AppKitUnavailable("AppKit is only available on macOS");
}

}  // namespace vestrane::kit
