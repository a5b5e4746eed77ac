// The named colours of the component layer.
#pragma once

#include <QColor>

// Fixed colours carry their own red, green and blue; system colours follow the desktop's
// palette and are resolved when used.
enum TColor {
    clBlue,
    clYellow,
    clSilver,
    clLime,
    clMaroon,
    clBtnFace,
    clWindowText,
    clBtnShadow,
    cl3DDkShadow,
    clHighlight,
};

// The one place where a colour name becomes an actual colour.
QColor ColorToQColor(TColor color);
