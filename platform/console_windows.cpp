#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/console.h"

namespace {

// The console `stream` writes to, or null when it is redirected to a file or a pipe.
HANDLE Console(std::FILE* stream) {
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    return handle;
}

}  // namespace

void WriteText(std::FILE* stream, std::string_view utf8) {
    const HANDLE console = Console(stream);
    if (console == nullptr || utf8.empty()) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        std::fflush(stream);
        return;
    }
    std::fflush(stream);
    const int length = static_cast<int>(utf8.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wideLength);
    // A console takes line feeds as they are; large writes go in pieces it accepts.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t start = 0; start < wide.size(); start += kPiece) {
        const std::size_t count = std::min(kPiece, wide.size() - start);
        DWORD written = 0;
        WriteConsoleW(console, wide.data() + start, static_cast<DWORD>(count), &written, nullptr);
    }
}
