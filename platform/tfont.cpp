#include "platform/tfont.h"

#include <cstdlib>

QFont MakeFont(const QString& name, int height, bool bold) {
    QFont font(name);
    font.setPixelSize(std::abs(height));
    font.setBold(bold);
    return font;
}
