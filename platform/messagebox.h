// The plain message box.
#pragma once

#include <QString>

class QScreen;

// Shows `text` modally for the whole application, titled with the application title, with no
// icon and one "OK" button that Enter, Escape, a click and the close box all answer, centred on
// the work area of `screen` (the primary screen when none is given). Returns when the box is
// closed.
void ShowMessage(const QString& text, QScreen* screen = nullptr);
