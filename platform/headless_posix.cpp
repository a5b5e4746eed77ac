/*
 * Charts are rendered into memory, so no display server need run.
 */
#include "platform/headless.h"

QByteArray HeadlessPlatform() {
    return QByteArrayLiteral("offscreen");
}
