// The one dyld call the program uses on macOS (see dyld(3)), declared for
// scripts/check-apple, which compiles the Apple sources on Linux.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Copies the path of the main executable into buf and returns 0; when
// *bufsize is too small, sets it to the size needed and returns -1.
int _NSGetExecutablePath(char* buf, uint32_t* bufsize);

#ifdef __cplusplus
}
#endif
