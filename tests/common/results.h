// The calculator window's three results, for the tests that link the window.
#pragma once

#include <QStringList>

#include "platform/tlabel.h"
#include "window/form1.h"

// Gold, silver and auxiliary banker digits, as the result labels show them.
inline QStringList Results(const TForm1& form) {
    return {form.a1->text(), form.a2->text(), form.a3->text()};
}
