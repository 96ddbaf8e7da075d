// The application icon on macOS, through AppKit: NSApplication's shared
// application object gets the image read from a file as its Dock icon.
//
// Built from appkit_icon.mm on Apple systems only. Elsewhere a stand-in is
// linked that cannot reach AppKit and throws AppKitUnavailable. A file that
// holds no readable image leaves the icon unchanged and is not a failure.
// Call on the UI thread.
#pragma once

#include <stdexcept>
#include <string>

namespace vestrane::kit {

class AppKitUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sets the application's icon from the image file at icon_path; throws when
// AppKit cannot be reached or a call into it fails.
void set_application_icon(const std::string& icon_path);

}  // namespace vestrane::kit
