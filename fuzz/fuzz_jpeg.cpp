// Arbitrary bytes as a JPEG picture: it is refused cleanly, or it decodes to exactly the size
// its header gave, and loading the same bytes again gives the same picture. Crashes, leaks and
// sanitizer reports are the other failures looked for.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture_probe.h"
#include "platform/tjpegimage.h"

namespace {

volatile std::uint32_t sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TJPEGImage picture;
    picture.LoadFromData(bytes);
    if (picture.Empty()) {
        if (!picture.Size().isEmpty() || !picture.Decoded().isNull() || picture.DecodeCount() != 0)
            std::abort();
        return 0;
    }
    const QSize header = picture.Size();
    if (header.isEmpty() ||
        static_cast<long long>(header.width()) * header.height() > TJPEGImage::kMaxPixels)
        std::abort();

    // The first paint decodes; asking for the pixels afterwards must not decode again.
    fuzz::DrawOnSmallCanvas(picture);
    const QImage pixels = picture.Decoded();
    if (picture.DecodeCount() != 1)
        std::abort();
    if (pixels.isNull()) {
        if (!picture.Empty() || !picture.Size().isEmpty())
            std::abort();
    } else {
        if (picture.Empty() || picture.Size() != header || pixels.size() != header ||
            pixels.format() != QImage::Format_RGB888)
            std::abort();
        sink = fuzz::ReadEveryPixelByte(pixels);
    }

    // A second load starts afresh, whatever the first one left behind.
    picture.LoadFromData(bytes);
    if (picture.Empty() || picture.Size() != header || picture.DecodeCount() != 0)
        std::abort();
    if (!fuzz::SamePicture(picture.Decoded(), pixels))
        std::abort();
    return 0;
}
