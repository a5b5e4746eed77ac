// Window systems whose windows Qt places and frames itself, without news to wait for.
#include "platform/frameextents.h"

std::optional<QMargins> FrameExtents(const QWidget&) {
    return std::nullopt;
}

std::optional<QPoint> ClientOrigin(const QWidget&) {
    return std::nullopt;
}

NativeNews ReadNativeEvent(const QByteArray&, const void*) {
    return NativeNews::kNothing;
}
