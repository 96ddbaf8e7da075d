// GNUstep's headers take the blocks runtime from the name that the GNUstep
// runtime gives it; Debian's GCC runtime has none, and the same functions
// (Block_copy, Block_release) come from the blocks runtime's own header.
#pragma once

#include <Block.h>
