// The plain message box.
#pragma once

#include <QString>

// Shows `text` modally for the whole application, titled with the application title, with no
// icon and one "OK" button that Enter, Escape, a click and the close box all answer. Returns
// when the box is closed.
void ShowMessage(const QString& text);
