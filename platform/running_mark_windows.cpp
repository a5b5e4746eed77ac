#include <windows.h>

#include "platform/running_mark.h"

void MarkRunning() {
    // Never closed: the handle goes with the process. Several copies may hold it at once.
    CreateMutexW(nullptr, FALSE, kRunningMarkName);
}
