#include "platform/tjpegimage.h"

#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // also: jpeglib.h needs FILE and size_t declared before it

#include <jpeglib.h>

Q_LOGGING_CATEGORY(lcJpeg, "mosuan.platform.jpeg", QtWarningMsg)

// Everything that calls libjpeg lives in the plain functions of this namespace: libjpeg reports
// a failure by calling error_exit, which here jumps back with longjmp to the setjmp in
// WithJpegHeader, which every read goes through. No object with a destructor lives in the frames
// in between, and every path, the failing ones included, ends with jpeg_destroy_decompress, which
// frees all that libjpeg allocated.
namespace {

// What a header read tells.
struct JpegHeader {
    int width = 0;
    int height = 0;
};

// libjpeg is handed a pointer to `manager` and hands it back in every call; since it is the
// first member, the whole struct can be reached from it.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char* message;  // JMSG_LENGTH_MAX characters, filled with the text of the failure
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Replaces the default error_exit, which prints the message and ends the process.
void OnError(j_common_ptr cinfo) {
    JumpOut(cinfo);
}

// A warning (level -1) means corrupt data, which libjpeg would work around by guessing the rest
// of the picture: here it fails the read. Trace messages (level 0 and above) are dropped.
void OnMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0) {
        JumpOut(cinfo);
    }
}

// Nothing is ever written to stderr.
void OnOutput(j_common_ptr) {}

void InstallErrorManager(jpeg_decompress_struct* cinfo, JpegError* error, char* message) {
    cinfo->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = OnError;
    error->manager.emit_message = OnMessage;
    error->manager.output_message = OnOutput;
    error->message = message;
    message[0] = '\0';
}

// True for the colour spaces that libjpeg can turn into JCS_RGB.
bool ConvertibleToRgb(const jpeg_decompress_struct& cinfo) {
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
            return cinfo.num_components == 1;
        case JCS_YCbCr:
        case JCS_RGB:
            return cinfo.num_components == 3;
        default:
            return false;
    }
}

// Starts decompressing `data`, reads its header and hands the decompression object to `work`,
// returning what it returns; false when the header cannot be read or libjpeg fails on the way,
// within `work` too. `work` must keep no object with a destructor, as libjpeg may jump out of it.
template <class Work>
bool WithJpegHeader(const unsigned char* data, unsigned long size, char* message, Work work) {
    jpeg_decompress_struct cinfo{};  // zeroed, so destroying it is safe at any point
    JpegError error{};
    InstallErrorManager(&cinfo, &error, message);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && work(cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Reads the header only: no pixel memory is allocated. Refuses pictures of more than
// `maxPixels` pixels and colour spaces that cannot become RGB.
bool ReadJpegHeader(const unsigned char* data, unsigned long size, long long maxPixels,
                    JpegHeader* header, char* message) {
    return WithJpegHeader(data, size, message, [&](const jpeg_decompress_struct& cinfo) {
        const long long pixels =
            static_cast<long long>(cinfo.image_width) * static_cast<long long>(cinfo.image_height);
        if (cinfo.image_width == 0 || cinfo.image_height == 0 || pixels > maxPixels) {
            std::snprintf(message, JMSG_LENGTH_MAX, "%u x %u pixels is empty or more than %lld",
                          cinfo.image_width, cinfo.image_height, maxPixels);
            return false;
        }
        if (!ConvertibleToRgb(cinfo)) {
            std::snprintf(message, JMSG_LENGTH_MAX, "colour space %d with %d components",
                          static_cast<int>(cinfo.jpeg_color_space), cinfo.num_components);
            return false;
        }
        header->width = static_cast<int>(cinfo.image_width);
        header->height = static_cast<int>(cinfo.image_height);
        return true;
    });
}

// Decompresses the whole picture at full size as 24-bit RGB into `out`, a preallocated buffer
// of `height` rows of `stride` bytes. Fails unless the picture is exactly width x height.
bool DecodeJpegRgb(const unsigned char* data, unsigned long size, int width, int height,
                   unsigned char* out, std::size_t stride, char* message) {
    return WithJpegHeader(data, size, message, [&](jpeg_decompress_struct& cinfo) {
        if (cinfo.image_width != static_cast<JDIMENSION>(width) ||
            cinfo.image_height != static_cast<JDIMENSION>(height) || !ConvertibleToRgb(cinfo)) {
            return false;
        }
        cinfo.out_color_space = JCS_RGB;
        cinfo.scale_num = 1;
        cinfo.scale_denom = 1;
        cinfo.buffered_image = FALSE;
        cinfo.quantize_colors = FALSE;
        jpeg_start_decompress(&cinfo);
        if (cinfo.output_width != static_cast<JDIMENSION>(width) ||
            cinfo.output_height != static_cast<JDIMENSION>(height) ||
            cinfo.output_components != 3) {
            return false;
        }
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out + static_cast<std::size_t>(cinfo.output_scanline) * stride;
            if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
                // Suspension cannot happen with a memory source; treat it as a failure anyway.
                return false;
            }
        }
        jpeg_finish_decompress(&cinfo);
        return true;
    });
}

const unsigned char* Bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

}  // namespace

void TJPEGImage::LoadFromData(const QByteArray& data) {
    data_.clear();
    size_ = QSize();
    pixels_ = QImage();
    failed_ = true;
    decodeCount_ = 0;
    if (data.isEmpty()) {
        qCDebug(lcJpeg) << "empty JPEG data";
        return;
    }
    JpegHeader header;
    char message[JMSG_LENGTH_MAX];
    if (!ReadJpegHeader(Bytes(data), static_cast<unsigned long>(data.size()), kMaxPixels, &header,
                        message)) {
        qCDebug(lcJpeg) << "JPEG header refused:" << message;
        return;
    }
    data_ = data;
    size_ = QSize(header.width, header.height);
    failed_ = false;
}

bool TJPEGImage::Empty() const {
    return failed_ || size_.isEmpty();
}

QSize TJPEGImage::Size() const {
    return Empty() ? QSize(0, 0) : size_;
}

const QImage& TJPEGImage::Decoded() {
    if (Empty() || !pixels_.isNull()) {
        return pixels_;
    }
    ++decodeCount_;
    QImage pixels(size_, QImage::Format_RGB888);
    char message[JMSG_LENGTH_MAX];
    if (pixels.isNull() ||
        !DecodeJpegRgb(Bytes(data_), static_cast<unsigned long>(data_.size()), size_.width(),
                       size_.height(), pixels.bits(),
                       static_cast<std::size_t>(pixels.bytesPerLine()), message)) {
        qCDebug(lcJpeg) << "JPEG decode failed:" << (pixels.isNull() ? "out of memory" : message);
        failed_ = true;
        data_.clear();
        return pixels_;
    }
    pixels_ = std::move(pixels);
    return pixels_;
}

void TJPEGImage::Draw(QPainter& painter, QPoint at) {
    const QImage& pixels = Decoded();
    // Qt's raster engine hands a blit of 96 rows or more to its thread pool, whose two threads
    // cost more to start than this copy takes; bands of 64 rows are copied on this thread.
    constexpr int kBandRows = 64;
    for (int y = 0; y < pixels.height(); y += kBandRows) {
        const int rows = std::min(kBandRows, pixels.height() - y);
        painter.drawImage(at + QPoint(0, y), pixels, QRect(0, y, pixels.width(), rows));
    }
}
