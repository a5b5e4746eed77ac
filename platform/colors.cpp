/*
 * Maps a colour name to a colour in one switch: five names give constant RGB values, the other
 * five read the application palette during the call, so a stored result doesn't follow a later
 * palette change.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColorToQColor(TColor color) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
        case clBlue:
            return QColor(0, 0, 255);
        case clYellow:
            return QColor(255, 255, 0);
        case clSilver:
            return QColor(192, 192, 192);
        case clLime:
            return QColor(0, 255, 0);
        case clMaroon:
            return QColor(128, 0, 0);
        case clBtnFace:
            return palette.color(QPalette::Button);
        case clWindowText:
            return palette.color(QPalette::WindowText);
        case clBtnShadow:
            return palette.color(QPalette::Dark);
        case cl3DDkShadow:
            return palette.color(QPalette::Shadow);
        case clHighlight:
            return palette.color(QPalette::Highlight);
    }
    // Reached only by a value outside the enumerators; gives an invalid QColor.
    return {};
}
