// An Excel workbook (.xlsx) read as a draw history: a sheet's rows become lines for the history
// reader, so that a workbook is read by exactly the rules of a text file. Each row is one line
// (its number the row's, rows Excel left out blank lines), its cells joined by commas and quoted
// where they hold one. A cell gives what Excel shows of it, as far as a history needs: shared
// and inline strings, formulas by their cached result (="948" is 948), whole numbers in full,
// numbers with a format of zeros (000) padded to it, and dates stored as serial numbers, in
// columns formatted as dates, as yyyy-mm-dd.
//
// Problems of a sheet name their place as FILE:SHEET:ROW, a draw stored as a number of one or
// two digits (Excel dropped its leading zeros) as FILE:SHEET!CELL.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/analysis.h"
#include "backtest/zip_archive.h"

namespace backtest {

// Whether `start`, a file's first bytes, begin a zip archive, as every workbook does.
bool StartsAsZip(std::string_view start);

class Workbook {
  public:
    // Limits no draw history comes near: a larger workbook, or a part of it that would unpack
    // to more, is refused before or while it is read.
    static constexpr std::uint64_t kMaxFileBytes = 1ull << 30;
    static constexpr std::uint64_t kMaxSheetBytes = 1ull << 30;      // a sheet, read as it unpacks
    static constexpr std::uint64_t kMaxStringsBytes = 256ull << 20;  // the shared strings, kept
    static constexpr std::uint64_t kMaxPartBytes = 16ull << 20;      // the workbook's other parts
    static constexpr std::size_t kMaxSheets = 4096;

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Opens the workbook at `path`, named `name` in messages: its sheets, strings and formats.
    std::optional<Problem> Open(const QString& path, const std::string& name);
    // The same of a workbook's bytes, which must outlive it.
    std::optional<Problem> Open(std::string_view bytes, const std::string& name);

    // The names of the sheets, in the workbook's order.
    const std::vector<std::string>& Sheets() const { return sheets_; }
    // The sheet `option` names (its name, or its number from 1; the first when empty).
    std::optional<std::size_t> FindSheet(const std::string& option, Problem& problem) const;

    // The rows of sheet `index` as the reader's lines. The workbook must outlive it.
    std::unique_ptr<TextSource> Rows(std::size_t index) const;

    // What a cell style says of the numbers it shows.
    struct Format {
        enum class Kind { kNumber, kDate, kZeros };
        Kind kind = Kind::kNumber;
        int width = 0;  // of kZeros: how many digits the format shows at least
    };

  private:
    std::optional<Problem> Fail(ProblemKind kind, std::vector<std::string> args = {}) const;
    std::optional<Problem> Fault(ZipFault fault, std::uint64_t limit) const;
    // The part `name`, unpacked into `data` up to `limit` bytes; the problem if it can't be.
    std::optional<Problem> ReadPart(std::string_view name, std::uint64_t limit,
                                    std::string& data) const;
    std::optional<Problem> ReadSheets();
    std::optional<Problem> ReadStrings();
    std::optional<Problem> ReadStyles();

    QFile file_;
    std::string name_;
    std::string_view bytes_;
    ZipArchive zip_;
    std::vector<std::string> sheets_;
    std::vector<std::string> parts_;  // of each sheet, in the archive
    std::vector<std::string> strings_;
    std::vector<Format> formats_;  // of each cell style, by its number
    bool date1904_ = false;
};

// A cell's name, its column counted from 0: "A1", "AB12".
std::string CellName(std::size_t column, std::uint64_t row);

}  // namespace backtest
