// Waits up to 60 s for an on-screen window of the process given by its id
// that is at least 800 points wide (the program's window), prints its bounds
// and exits 0; exits 1 when none came. Window owners and bounds need no
// screen-recording permission, window titles would.
//   swift packaging/macos/window_check.swift <pid>
import CoreGraphics
import Foundation

guard CommandLine.arguments.count == 2, let pid = Int32(CommandLine.arguments[1]) else {
  FileHandle.standardError.write("usage: window_check.swift <pid>\n".data(using: .utf8)!)
  exit(2)
}
let deadline = Date().addingTimeInterval(60)
while Date() < deadline {
  let windows = CGWindowListCopyWindowInfo([.optionOnScreenOnly], kCGNullWindowID) as? [[String: Any]] ?? []
  for window in windows where (window[kCGWindowOwnerPID as String] as? Int32) == pid {
    if let bounds = window[kCGWindowBounds as String] as? [String: Any],
       let width = bounds["Width"] as? Double, width >= 800 {
      print("window of process \(pid): \(bounds)")
      exit(0)
    }
  }
  usleep(500_000)
}
print("no window of process \(pid) within 60 s")
exit(1)
