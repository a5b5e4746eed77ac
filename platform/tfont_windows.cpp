// Windows: whole-pixel advances.
#include "platform/tfont.h"

bool TextAdvancesInWholePixels() {
    return true;
}
