// Alignment settings of the stored layouts.
#pragma once

// How a control docks inside its parent's client area.
enum TAlign { alNone, alTop, alClient };

// How a caption or text sits horizontally in its box.
enum TAlignment { taLeftJustify, taCenter, taRightJustify };
