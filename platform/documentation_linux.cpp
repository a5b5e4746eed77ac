/*
 * The answer is a constant of this platform's build; nothing is looked up.
 */
#include "platform/documentation.h"

bool ManualPagesInstalled() {
    return true;
}
