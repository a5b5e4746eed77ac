// The Qt platform plug-in a program draws with when it shows nothing (the backtest's charts).
#pragma once

#include <QByteArray>

// Linux: the offscreen plug-in, which needs no display and reads the system's faces through
// fontconfig. Windows: Windows' own plug-in, since the offscreen one there knows no face at all
// and would draw the chart without words; it needs no window to draw.
QByteArray HeadlessPlatform();
