// Small pictures made in memory for the picture and label tests.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QVector>
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace fixtures {

// A smooth picture (JPEG keeps it well): red grows to the right, green downwards, blue along
// the diagonal.
inline QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y,
                           qRgb(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1),
                                64 + (x + y) * 127 / qMax(1, width + height - 2)));
        }
    }
    return image;
}

// The picture as a baseline (or progressive) JFIF file, written with libjpeg itself (Qt's JPEG
// plug-in is not in every Qt): one component for a grey picture, three otherwise.
inline QByteArray JpegBytes(const QImage& image, int quality = 100, bool progressive = false) {
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage rows = grey ? image : image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rows.width());
    cinfo.image_height = static_cast<JDIMENSION>(rows.height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rows.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::free(data);
    return bytes;
}

// Offset of the first marker FF `code` in a JPEG file, walking its segments from SOI up to
// and including SOS; -1 when absent.
inline qsizetype FindMarker(const QByteArray& jpeg, unsigned char code) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xFF) {
            return -1;
        }
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == code) {
            return at;
        }
        if (marker == 0xDA) {
            return -1;
        }
        const int length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) |
                           static_cast<unsigned char>(jpeg[at + 3]);
        at += 2 + length;
    }
    return -1;
}

// Where the entropy-coded data of the first scan starts and how long it is (up to EOI).
inline void ScanData(const QByteArray& jpeg, qsizetype* start, qsizetype* length) {
    const qsizetype sos = FindMarker(jpeg, 0xDA);
    const int header = (static_cast<unsigned char>(jpeg[sos + 2]) << 8) |
                       static_cast<unsigned char>(jpeg[sos + 3]);
    *start = sos + 2 + header;
    *length = jpeg.size() - 2 - *start;
}

// The same file with the frame header (SOF0) claiming another size.
inline QByteArray WithFrameSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = FindMarker(jpeg, 0xC0);
    if (sof < 0) {
        return {};
    }
    // FF C0, length (2), precision (1), height (2), width (2).
    jpeg[sof + 5] = static_cast<char>((height >> 8) & 0xFF);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>((width >> 8) & 0xFF);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

inline void AppendLe16(QByteArray& out, std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void AppendLe32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A 256-colour palette whose entries are all different.
inline QVector<QRgb> Palette256() {
    QVector<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        palette.append(qRgb(i, (i * 7) % 256, 255 - i));
    }
    return palette;
}

// A Windows bitmap written byte by byte: BITMAPFILEHEADER, BITMAPINFOHEADER, a 256-entry
// palette and bottom-up rows of one palette index per pixel, each padded to 4 bytes, no
// compression. `index(x, y)` gives the palette index of the pixel at x, y (y from the top).
template <class IndexOf>
QByteArray Bmp8(int width, int height, const QVector<QRgb>& palette, IndexOf index) {
    const int stride = (width + 3) / 4 * 4;
    const int paletteBytes = 256 * 4;
    const int offset = 14 + 40 + paletteBytes;
    const int fileSize = offset + stride * height;
    QByteArray out;
    out.append("BM");
    AppendLe32(out, static_cast<std::uint32_t>(fileSize));
    AppendLe32(out, 0);
    AppendLe32(out, static_cast<std::uint32_t>(offset));
    AppendLe32(out, 40);
    AppendLe32(out, static_cast<std::uint32_t>(width));
    AppendLe32(out, static_cast<std::uint32_t>(height));
    AppendLe16(out, 1);  // planes
    AppendLe16(out, 8);  // bits per pixel
    AppendLe32(out, 0);  // BI_RGB
    AppendLe32(out, static_cast<std::uint32_t>(stride * height));
    AppendLe32(out, 3780);  // 96 dpi
    AppendLe32(out, 3780);
    AppendLe32(out, 256);  // colours used
    AppendLe32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb rgb = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qBlue(rgb)));
        out.append(static_cast<char>(qGreen(rgb)));
        out.append(static_cast<char>(qRed(rgb)));
        out.append('\0');
    }
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < stride; ++x) {
            out.append(x < width ? static_cast<char>(index(x, row)) : '\0');
        }
    }
    return out;
}

// The largest difference of one colour channel between two pixels.
inline int ChannelDistance(QRgb a, QRgb b) {
    return qMax(qMax(std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))),
                std::abs(qBlue(a) - qBlue(b)));
}

}  // namespace fixtures
