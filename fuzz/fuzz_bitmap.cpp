// Arbitrary bytes as a Windows bitmap: refused cleanly, or a picture of the size the bitmap's
// own header gives, the same on a second load. Qt's reader is not instrumented, so the pixels
// are read back here, where AddressSanitizer sees every access.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture_probe.h"
#include "platform/tbitmap.h"

namespace {

volatile std::uint32_t sink;

template <class T>
T ReadLittleEndian(const std::uint8_t* at) {
    T value{};
    std::memcpy(&value, at, sizeof value);  // x86-64 is little-endian, as BMP files are
    return value;
}

// The width and height in the bitmap's information header, read independently of Qt; an empty
// size when the data is too short to hold one.
QSize HeaderSize(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kFileHeader = 14;
    if (size < kFileHeader + 4)
        return {};
    const auto headerSize = ReadLittleEndian<std::uint32_t>(data + kFileHeader);
    if (headerSize == 12) {  // the old OS/2 header: 16-bit dimensions
        if (size < kFileHeader + 8)
            return {};
        const int width = ReadLittleEndian<std::int16_t>(data + kFileHeader + 4);
        const int height = ReadLittleEndian<std::int16_t>(data + kFileHeader + 6);
        return QSize(width, height < 0 ? -height : height);
    }
    if (size < kFileHeader + 12)
        return {};
    const auto width = ReadLittleEndian<std::int32_t>(data + kFileHeader + 4);
    const auto height = ReadLittleEndian<std::int32_t>(data + kFileHeader + 8);
    // A negative height marks a top-down bitmap.
    const long long rows = height < 0 ? -static_cast<long long>(height) : height;
    if (rows > INT32_MAX)
        return {};
    return QSize(width, static_cast<int>(rows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TBitmap picture;
    picture.LoadFromData(bytes);
    if (picture.Empty()) {
        if (!picture.Size().isEmpty() || !picture.Image().isNull())
            std::abort();
        return 0;
    }
    const QSize header = HeaderSize(data, size);
    if (header.isEmpty() || picture.Size() != header || picture.Image().size() != header)
        std::abort();
    // Every pixel value of a palettised picture has a colour.
    const QImage& image = picture.Image();
    if (image.depth() <= 8 && image.colorCount() != 1 << image.depth())
        std::abort();
    sink = fuzz::ReadEveryPixelByte(image);
    fuzz::DrawOnSmallCanvas(picture);

    // A second load of the same bytes gives the same picture: nothing comes from stale memory.
    const QImage first = image;
    picture.LoadFromData(bytes);
    if (!fuzz::SamePicture(picture.Image(), first))
        std::abort();
    return 0;
}
