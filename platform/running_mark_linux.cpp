/*
 * Does nothing, so it may be called at any time, repeatedly.
 */
#include "platform/running_mark.h"

void MarkRunning() {}
