// Linux desktops: light hinting, fractional advances.
#include "platform/tfont.h"

bool TextAdvancesInWholePixels() {
    return false;
}
