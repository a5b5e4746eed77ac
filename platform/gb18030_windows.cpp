#include <windows.h>

#include <climits>
#include <vector>

#include "platform/gb18030.h"

namespace {

// Windows' name of GB18030, and of GBK, its two-byte part.
constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

// Every Windows since XP has GB18030's tables; a system without them (Wine, for one) still has
// GBK's, which covers what Excel writes on Chinese Windows.
UINT ChineseCodePage() {
    static const UINT page = IsValidCodePage(kGb18030) ? kGb18030 : kGbk;
    return page;
}

}  // namespace

bool Gb18030ToUtf8(std::string_view bytes, std::string& out) {
    if (bytes.empty())
        return true;
    if (bytes.size() > INT_MAX / 2)
        return false;
    const int size = static_cast<int>(bytes.size());
    // Never more UTF-16 units than bytes.
    std::vector<wchar_t> wide(bytes.size());
    const int units = MultiByteToWideChar(ChineseCodePage(), MB_ERR_INVALID_CHARS, bytes.data(),
                                          size, wide.data(), size);
    if (units <= 0)
        return false;
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return false;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(length));
    return WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data() + at, length, nullptr,
                               nullptr) == length;
}

bool Gb18030FourByteCharacters() {
    return ChineseCodePage() == kGb18030;
}
