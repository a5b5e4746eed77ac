// Linux: the faces are the system's, installed with the package.
#include "platform/bundled.h"

void RegisterBundledFonts() {}
