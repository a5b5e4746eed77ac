// Fonts as the stored layouts give them: a face name and a height in pixels.
#pragma once

#include <QFont>
#include <QString>

// A negative height is the character height in pixels (the layouts store -11, -16, -32);
// a positive one is the cell height, which Qt has no direct setter for, so it is treated alike.
QFont MakeFont(const QString& name, int height, bool bold);
