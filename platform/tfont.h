// Fonts as the stored layouts give them: a face name and a height in pixels.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The installed faces that draw a face name stored in a layout, first choice first: the program
// depends on their packages, and they measure the text height the layouts were made for. Naming
// them keeps the window the same whatever other fonts the user has and prefers. A name the table
// does not know is looked up as it stands.
QStringList InstalledFaces(const QString& storedName);

// A negative height is the character height in pixels (the layouts store -11, -16, -32);
// a positive one is the cell height, which Qt has no direct setter for, so it is treated alike.
// The font draws with InstalledFaces(name); the controls keep the stored name.
QFont MakeFont(const QString& name, int height, bool bold);

// Whether the system lays text out on whole-pixel advances: Windows does (its own engine always,
// Qt's FreeType engine through the full hinting it gets there); Linux desktops hint lightly and
// keep each glyph's fractional advance.
bool TextAdvancesInWholePixels();
