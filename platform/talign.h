// Alignment settings of the stored layouts.
#pragma once

#include <Qt>

// How a control docks inside its parent's client area.
enum TAlign { alNone, alTop, alClient };

// How a caption or text sits horizontally in its box.
enum TAlignment { taLeftJustify, taCenter, taRightJustify };

// The horizontal part of Qt's alignment for `alignment`; each control adds its vertical part.
inline Qt::Alignment ToQtAlignment(TAlignment alignment) {
    switch (alignment) {
        case taLeftJustify:
            break;
        case taCenter:
            return Qt::AlignHCenter;
        case taRightJustify:
            return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}
