// GCC's Objective-C runtime header (Debian's GNUstep is built against that
// runtime) as clang compiles it. One of its inline functions,
// object_getClass(), reads the class through a member of `id`; clang's
// built-in `id` has no members, so that body is an error under clang and
// nothing else in the header is. Here the function is declared as before
// and its body lands in a template that is never instantiated, which clang
// does not check. The checked sources do not call object_getClass().
#pragma once

// The header's definition reads "object_getClass (id object) { ... }".
#define object_getClass(parameter)        \
  object_getClass(parameter);             \
  extern "C++" template <typename Object> \
  Class vestrane_gcc_object_getClass(Object object)
#include_next <objc/runtime.h>
#undef object_getClass
