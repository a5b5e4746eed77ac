// Arbitrary bytes as an Excel workbook: opening it and reading the rows of each of its first
// sheets must end cleanly, with lines of valid UTF-8, and a problem placed in its file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "backtest/utf8.h"
#include "backtest/workbook.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t n = backtest::DecodeUtf8(text, code);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    backtest::Workbook book;
    if (const std::optional<backtest::Problem> problem = book.Open(bytes, "f.xlsx")) {
        Check(problem->file == "f.xlsx");
        return 0;
    }
    Check(!book.Sheets().empty());
    for (std::size_t sheet = 0; sheet < book.Sheets().size() && sheet < 3; ++sheet) {
        const auto rows = book.Rows(sheet);
        std::string text;
        char buffer[4096];
        std::optional<backtest::Problem> problem;
        for (std::size_t got = sizeof buffer; got == sizeof buffer && !problem;) {
            got = rows->Read(buffer, sizeof buffer, problem);
            text.append(buffer, got);
            Check(text.size() < (64u << 20));
        }
        Check(IsUtf8(text));
        if (problem) {
            problem->file = "f.xlsx";
            rows->Place(*problem, std::nullopt);
            Check(problem->file.starts_with("f.xlsx:"));
        }
    }
    return 0;
}
