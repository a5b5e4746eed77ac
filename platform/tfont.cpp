#include "platform/tfont.h"

#include <cstdlib>

#include "platform/bundled.h"

namespace {

struct FaceMapping {
    const char* stored;
    // Latin text and digits first, then the face for the Chinese captions.
    const char* faces[2];
};

// The layouts store the old Windows dialog face, which no Linux system has; DejaVu Sans
// (fonts-dejavu-core) has its 13 px text height at 11 px, and WenQuanYi Micro Hei
// (fonts-wqy-microhei) draws the Chinese characters DejaVu Sans has none of.
constexpr FaceMapping kFaceMappings[] = {
    {"MS Sans Serif", {"DejaVu Sans", "WenQuanYi Micro Hei"}},
};

}  // namespace

QStringList InstalledFaces(const QString& storedName) {
    for (const FaceMapping& mapping : kFaceMappings) {
        if (storedName.compare(QLatin1String(mapping.stored), Qt::CaseInsensitive) == 0) {
            QStringList faces;
            for (const char* face : mapping.faces) {
                faces << QString::fromLatin1(face);
            }
            return faces;
        }
    }
    return {storedName};
}

QFont MakeFont(const QString& name, int height, bool bold) {
    // Where the faces travel inside the executable they are known to Qt only once registered:
    // done here as well as at start-up, so that no window or label made before (or without) the
    // application's set-up falls back to another face with another text height.
    RegisterBundledFonts();
    QFont font;
    font.setFamilies(InstalledFaces(name));
    font.setPixelSize(std::abs(height));
    font.setBold(bold);
    return font;
}
