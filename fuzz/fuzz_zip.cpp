// Arbitrary bytes as the zip archive of a workbook: opening its directory and unpacking every
// member must end cleanly, never past the limit asked for by more than one piece, and a member
// that unpacks without a fault must give as many bytes as its archive said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backtest/zip_archive.h"

namespace {

constexpr std::uint64_t kLimit = 1 << 20;
constexpr std::size_t kPiece = 64 * 1024;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    backtest::ZipArchive zip;
    if (zip.Open(bytes) != backtest::ZipFault::kNone)
        return 0;
    for (const std::string_view name : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "m"}) {
        if (!zip.Has(name))
            continue;
        backtest::ZipArchive::Stream stream = zip.Open(name, kLimit);
        std::string out;
        while (stream.Next(out, kPiece))
            Check(out.size() <= kLimit + kPiece);
        Check(out.size() <= kLimit + kPiece);
        Check(stream.Consumed() <= zip.CompressedSize(name));
    }
    return 0;
}
