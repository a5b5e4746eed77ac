/*
 * Turns an .xlsx workbook into lines of comma-separated text, one line for each row, so that a
 * sheet can be read like any text history. Opening takes the bytes as a zip archive, then gathers
 * the sheets' names and parts, the shared strings and the cell formats, all of which a sheet's
 * cells refer to by index. A sheet's rows are then parsed piece by piece as the caller asks for
 * text, and the row source borrows the strings and formats from the workbook, which must outlive
 * it. Because line numbers equal row numbers, a problem found later in the text can be placed back
 * on its sheet, and at times on its very cell.
 */
#include "backtest/workbook.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <utility>

#include "backtest/quoted_line.h"

namespace backtest {
namespace {

// Excel's own limits of a sheet.
constexpr std::uint64_t kMaxRow = 1048576;
// The last column allowed is XFD: 24 * 676 + 6 * 26 + 4 = 16384. The limit also bounds how far
// EndCell pads a row with empty fields.
constexpr std::size_t kMaxColumns = 16384;
// Rows whose short numbers Place can still find: more than the reader lags behind.
constexpr std::size_t kRowsRemembered = 1 << 16;

// The namespace of the id attribute that ties a sheet element to its relationship. It is looked up
// by namespace because the prefix is the writer's choice.
const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// A sheet's name as a message may show it: control characters escaped, cut short.
std::string Shown(std::string_view name) {
    // The first and last characters of the quoted form are cut off again, since callers put the
    // name inside text of their own.
    const std::string quoted = QuoteLine(name, 40);
    return quoted.substr(1, quoted.size() - 2);
}

// Gives nothing for empty text, a negative number or one too large for 64 bits, so callers need no
// range check against overflow.
std::optional<std::uint64_t> Whole(QStringView text) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

// The column of a cell reference ("AB12": 27), from 0; nothing when it is none.
std::optional<std::size_t> ColumnOf(QStringView reference) {
    // Letters are digits of base 26 that run from 1 to 26, with no zero. For "AB": A gives 1, then
    // 1 * 26 + 2 = 28, and less 1 the column is 27.
    std::size_t column = 0;
    qsizetype at = 0;
    for (; at < reference.size() && reference[at] >= u'A' && reference[at] <= u'Z'; ++at) {
        column = column * 26 + static_cast<std::size_t>(reference[at].unicode() - u'A' + 1);
        // Checked at each letter, so a long run of letters stops here before the sum can overflow.
        if (column > kMaxColumns)
            return std::nullopt;
    }
    // Without a letter, column - 1 would wrap around. What follows the letters is not looked at,
    // since the row comes from the row element.
    if (at == 0)
        return std::nullopt;
    return column - 1;
}

// Reads a whole part of the workbook, handing each element's start to `element`; false when it
// is not well-formed XML.
bool ParseXml(const std::string& data, const std::function<void(QXmlStreamReader&)>& element) {
    // fromRawData does not copy, so `data` must stay alive and unchanged while the reader runs.
    QXmlStreamReader xml(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            element(xml);
    }
    // Elements ahead of an error have already been handed over, so a caller must look at this
    // result before it uses what it gathered.
    return !xml.hasError();
}

// Whether a number format shows a date: a y or d outside its quoted and bracketed parts
// (an m alone may be minutes).
bool IsDateFormat(QStringView code) {
    // "yyyy-mm-dd" is a date at its first y, while in `[Red]0" days"` the d's are in brackets or
    // quotes and do not count.
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\\') {
            // The character after a backslash is shown as it stands, so it is neither a date
            // letter nor the start of a quoted part.
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'[') {
            bracket = true;
        } else if (!quoted && c == u']') {
            bracket = false;
        } else if (!quoted && !bracket) {
            const QChar lower = c.toLower();
            if (lower == u'y' || lower == u'd' || c == u'年' || c == u'日')
                return true;
        }
    }
    return false;
}

// The formats Excel has built in that show dates (its times are left alone).
bool IsBuiltInDate(std::uint64_t id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 ||
           (id >= 50 && id <= 58);
}

// A date serial number as yyyy-mm-dd; day 0 is 1899-12-31 in the 1900 system (which counts a
// 29 February 1900 that never was), 1904-01-01 in the 1904 one.
std::string SerialDate(double serial, bool date1904) {
    // The whole part is the day and the fraction the time, which is dropped. In the 1900 system
    // serials from 61 on lie past the day that never was and are shifted by one more: 59 gives
    // 1900-02-28 and 61 gives 1900-03-01. Serial 45000 becomes 19431 days after 1970-01-01, traced
    // below.
    auto days = static_cast<long long>(std::floor(serial));
    // Days from 1970-01-01.
    if (date1904)
        days -= 24107;
    else
        days -= days < 61 ? 25568 : 25569;
    // The proleptic Gregorian calendar from a day count (H. Hinnant's civil_from_days).
    days += 719468;
    // Days now count from 0000-03-01, and an era is 400 years, or 146097 days. The adjustment
    // makes the division round down for negative counts too. 45000 has become 738899, which is era
    // 5 and day 8414 of it.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365, so the last day of a leap year stays in its
    // year. Day 8414 gives (8414 - 5) / 365 = 23.
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    // Years start on 1 March here, which puts a leap day at the very end of its year. For the
    // example 8414 - (8395 + 5) leaves day 14, counted from 0.
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month from 0 for March to 11 for February; 153 is the number of days in five months from
    // March. Day 14 gives month 0, so the 15th of March.
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year. The example ends as 23 + 2000, hence 2023-03-15.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day));
    return text;
}

// A field of a line: quoted where the reader would split it or take its quotes, except Excel's
// ="..." text, which the reader reads as the text between its quotes.
void AppendField(std::string& line, std::string field) {
    // A line break inside a cell would split the row into two lines, and every later line number
    // would no longer be its row's.
    std::ranges::replace(field, '\n', ' ');
    std::ranges::replace(field, '\r', ' ');
    // Holds for ="007" and for an empty ="". A further quote inside makes the search from the
    // third character stop early, and the field is then quoted like any other.
    const bool excelText = field.size() >= 3 && field.starts_with("=\"") && field.ends_with('"') &&
                           field.find('"', 2) == field.size() - 1;
    // A tab or semicolon is quoted too, although the fields are joined by commas. Quotes inside
    // are doubled: a"b becomes "a""b".
    if (!excelText && field.find_first_of(",;\t\"") != std::string::npos) {
        line += '"';
        for (const char c : field) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    } else {
        line += field;
    }
}

// The rows of one sheet as lines, made as the reader asks for them.
class SheetRows final : public TextSource {
  public:
    // `strings` and `formats` are kept as references, not copies, so the workbook that owns them
    // must outlive this object.
    SheetRows(const ZipArchive& zip, const std::string& part, std::string sheet,
              const std::vector<std::string>& strings, const std::vector<Workbook::Format>& formats,
              bool date1904)
        : stream_(zip.Open(part, Workbook::kMaxSheetBytes)),
          total_(zip.CompressedSize(part)),
          sheet_(std::move(sheet)),
          strings_(strings),
          formats_(formats),
          date1904_(date1904) {}

    // Makes rows until `size` bytes are waiting or the sheet ends, then hands out at most `size`,
    // which may stop in the middle of a line. 0 means the end or a problem. On a problem, lines
    // made but not yet read are held back.
    std::size_t Read(char* buffer, std::size_t size, std::optional<Problem>& problem) override {
        while (text_.size() - taken_ < size && !ended_ && NextRow(problem)) {
        }
        if (problem)
            return 0;
        const std::size_t n = std::min(size, text_.size() - taken_);
        std::copy_n(text_.data() + taken_, n, buffer);
        taken_ += n;
        // The text is dropped once all of it is read; until then taken_ marks the start of the
        // rest, which saves moving it to the front at each call.
        if (taken_ == text_.size()) {
            text_.clear();
            taken_ = 0;
        }
        return n;
    }

    std::uint64_t Done() const override { return stream_.Consumed(); }
    std::uint64_t Total() const override { return total_; }
    std::string Sheet() const override { return sheet_; }

    // Names the sheet in a problem the reader found. Where a row has no draw, it looks for a short
    // number there that may have lost its leading zeros, and if it finds one, replaces the problem
    // with one that names the cell.
    void Place(Problem& problem, const std::optional<ColumnChoice>& column) const override {
        const std::string where = problem.file + ":" + Shown(sheet_);
        if ((problem.kind == ProblemKind::kNoDraw ||
             problem.kind == ProblemKind::kNoDrawInColumn) &&
            problem.line > 0) {
            // This works because a line's number is its row's. A row without short numbers, or one
            // since pushed out of short_, is not found.
            const auto row = std::ranges::find(short_, problem.line, &ShortNumbers::row);
            // The draw's column, if known; else the row's one short number, if it has one only.
            const bool one = column && column->columns.size() == 1;
            if (row != short_.end() && (one || row->cells.size() == 1)) {
                for (const auto& [cell, value] : row->cells) {
                    // Cells count columns from 0 and the chosen column counts from 1. With column
                    // 2 chosen, cell 1 on row 5 matches and is named B5.
                    if (!one || cell + 1 == column->columns.front()) {
                        // The cell's name now carries the place, so the line is set to 0.
                        problem = Problem{ProblemKind::kDroppedZeros,
                                          where + "!" + CellName(cell, row->row),
                                          0,
                                          {value}};
                        return;
                    }
                }
            }
        }
        // The line is left as it is: it is the row on the sheet.
        problem.file = where;
    }

  private:
    // The numbers of one or two digits on a row, by column from 0.
    struct ShortNumbers {
        std::uint64_t row = 0;
        std::vector<std::pair<std::size_t, std::string>> cells;
    };

    // Records the problem at the last row begun and ends the sheet, so that Read makes no more
    // rows. It returns false so that a caller can pass the failure on in one statement.
    bool Damaged(std::optional<Problem>& problem, ProblemKind kind = ProblemKind::kWorkbookDamaged,
                 std::vector<std::string> args = {}) {
        problem = Problem{kind, {}, row_, std::move(args)};
        ended_ = true;
        return false;
    }

    // Hands the XML reader the next unpacked piece. When there is none, the stream's fault tells
    // why, and as the XML still wanted more, even a stream that ended without fault is a problem.
    bool More(std::optional<Problem>& problem) {
        chunk_.clear();
        if (stream_.Next(chunk_)) {
            // This QByteArray copies the bytes, which it must, as chunk_ is cleared and filled
            // again for the next piece.
            xml_.addData(QByteArray(chunk_.data(), static_cast<qsizetype>(chunk_.size())));
            return true;
        }
        switch (stream_.Fault()) {
            case ZipFault::kNone:
                return Damaged(problem);  // the sheet's XML ends before its end
            case ZipFault::kTooLarge:
                // The limit in bytes shifted by 20 is the limit in MiB for the message.
                return Damaged(problem, ProblemKind::kWorkbookTooLarge,
                               {std::to_string(Workbook::kMaxSheetBytes >> 20)});
            case ZipFault::kUnsupported:
                return Damaged(problem, ProblemKind::kWorkbookLocked);
            case ZipFault::kCorrupt:
                break;
        }
        return Damaged(problem);
    }

    // Reads up to the end of the next row and adds its line; false at the end of the sheet or
    // at a problem.
    bool NextRow(std::optional<Problem>& problem) {
        // xml_ starts without data, so the first token asked for already leads to More. Parser
        // state is kept between calls, so each call goes on right after the row before.
        while (true) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::Invalid) {
                // Running out of data is the one error the XML reader recovers from: after addData
                // the same parse goes on. Other errors mean broken XML.
                if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                    if (!More(problem))
                        return false;
                    continue;
                }
                return Damaged(problem);
            }
            if (token == QXmlStreamReader::EndDocument) {
                ended_ = true;
                return false;
            }
            if (token == QXmlStreamReader::Characters && capture_) {
                // Added rather than assigned, since one text may arrive as several tokens, as when
                // it spans two pieces.
                value_ += xml_.text();
            } else if (token == QXmlStreamReader::StartElement) {
                if (!Start(problem))
                    return false;
            } else if (token == QXmlStreamReader::EndElement) {
                const QStringView name = xml_.name();
                if (name == u"v" || name == u"t") {
                    capture_ = false;
                } else if (name == u"rPh") {
                    --phonetic_;
                } else if (name == u"c") {
                    if (!EndCell(problem))
                        return false;
                } else if (name == u"row") {
                    EndRow();
                    return true;
                } else if (name == u"sheetData") {
                    // The sheet is done at the end of its rows; what follows in the part is not
                    // parsed.
                    ended_ = true;
                    return false;
                }
            }
        }
    }

    // Handles an opening tag: places a row or a cell, or starts gathering text. False only with a
    // problem set.
    bool Start(std::optional<Problem>& problem) {
        const QStringView name = xml_.name();
        // The views taken below point into this local copy, which must live as long as they do.
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (name == u"row") {
            // The number may be left out, and the row then follows the one before.
            const QStringView r = attributes.value(QLatin1String("r"));
            const std::optional<std::uint64_t> number = r.isEmpty() ? row_ + 1 : Whole(r);
            // Rows must rise strictly. A repeated or earlier row could not be given a line equal
            // to its number.
            if (!number || *number <= row_ || *number > kMaxRow)
                return Damaged(problem);
            // After row 3, a row 6 adds two blank lines for rows 4 and 5, and its own line is then
            // the sixth.
            for (; row_ + 1 < *number; ++row_)
                text_ += '\n';  // rows Excel left out: blank lines, so that lines are rows
            row_ = *number;
            cells_.clear();
            shortHere_.clear();
        } else if (name == u"c") {
            const QStringView r = attributes.value(QLatin1String("r"));
            // cells_.size() is the first column not yet filled: the place of a cell without a
            // reference, and the least one a reference may name. A repeated or earlier column is
            // refused.
            const std::optional<std::size_t> column = r.isEmpty() ? cells_.size() : ColumnOf(r);
            if (!column || *column < cells_.size())
                return Damaged(problem);
            column_ = *column;
            type_ = attributes.value(QLatin1String("t")).toString();
            // A cell with no style, or one that is not a number, takes style 0.
            const std::optional<std::uint64_t> style =
                attributes.hasAttribute(QLatin1String("s"))
                    ? Whole(attributes.value(QLatin1String("s")))
                    : std::optional<std::uint64_t>(0);
            style_ = style ? *style : 0;
            value_.clear();
        } else if (name == u"v") {
            // Text is gathered only inside v and t elements, so a formula's own text is passed
            // over and its stored result is used.
            capture_ = true;
            value_.clear();
        } else if (name == u"t" && phonetic_ == 0) {
            capture_ = true;  // of an inline string: its runs' texts are joined
        } else if (name == u"rPh") {
            ++phonetic_;  // the reading of a text, not the text
        }
        return true;
    }

    // Turns the gathered text into the cell's field by its type. It relies on Start having checked
    // that column_ is not below cells_.size().
    bool EndCell(std::optional<Problem>& problem) {
        std::string text;
        if (type_ == u"s") {
            // The value is a position in the shared strings, so an index past their end means a
            // damaged workbook.
            const std::optional<std::uint64_t> index = Whole(value_);
            if (!index || *index >= strings_.size())
                return Damaged(problem);
            text = strings_[static_cast<std::size_t>(*index)];
        } else if (type_ == u"inlineStr") {
            text = value_.toStdString();
        } else if (type_.isEmpty() || type_ == u"n") {
            text = Number(value_.trimmed().toStdString());
        } else if (type_ == u"b") {
            text = value_ == u"1" ? "TRUE" : "FALSE";  // as Excel shows it, never a digit
        } else {
            text = value_.toStdString();  // a formula's text, an error, a truth, an ISO date
        }
        // Columns the sheet left out become empty fields. After A alone, a cell in D grows the row
        // to 3 fields and is added as the fourth.
        cells_.resize(column_);
        cells_.push_back(std::move(text));
        value_.clear();
        return true;
    }

    // A number as Excel shows it, as far as a history needs.
    std::string Number(const std::string& v) {
        double value = 0;
        // The whole text must be a number, with a point for decimals whatever the locale. Anything
        // else, including the empty value of a cell that is only formatted, is returned as it
        // stands.
        const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
        if (error != std::errc() || end != v.data() + v.size())
            return v;
        // A style past the end of the formats is treated as having no special format.
        const Workbook::Format format = style_ < formats_.size()
                                            ? formats_[static_cast<std::size_t>(style_)]
                                            : Workbook::Format{};
        // Below 1 there is a time but no day, and in the 1900 system 2958465 is 9999-12-31, the
        // last date of four-digit years.
        if (format.kind == Workbook::Format::Kind::kDate && value >= 1 && value < 2958466)
            return SerialDate(value, date1904_);
        // Fractions and very large values keep their stored text. This also turns away infinities
        // and NaN, so the conversion below stays in range.
        if (value != std::floor(value) || std::abs(value) >= 1e15)
            return v;
        // Rewrites forms such as 1E+2 as 100. With the format 000 a 7 becomes 007; without such
        // padding a 7 or 42 is remembered with its column, so that Place can point to it.
        std::string digits = std::to_string(static_cast<long long>(value));
        if (format.kind == Workbook::Format::Kind::kZeros && value >= 0 &&
            digits.size() < static_cast<std::size_t>(format.width))
            digits.insert(0, static_cast<std::size_t>(format.width) - digits.size(), '0');
        else if (value >= 0 && digits.size() <= 2)
            shortHere_.emplace_back(column_, digits);
        return digits;
    }

    // Joins the fields into the row's line. cells_ is left with moved-from strings, which Start
    // clears at the next row. A row without cells gives a blank line.
    void EndRow() {
        std::string line;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i > 0)
                line += ',';
            AppendField(line, std::move(cells_[i]));
        }
        // One field: a comma still marks the fields, as it does on the other lines.
        if (cells_.size() == 1)
            line += ',';
        text_ += line;
        text_ += '\n';
        // Rows are added in rising order, and just those with a short number, so the front is the
        // oldest and goes first when the limit is passed.
        if (!shortHere_.empty()) {
            short_.push_back({row_, std::move(shortHere_)});
            if (short_.size() > kRowsRemembered)
                short_.pop_front();
        }
        // After the move its contents are unspecified, so it is emptied outright.
        shortHere_.clear();
    }

    ZipArchive::Stream stream_;
    std::uint64_t total_ = 0;
    std::string sheet_;
    const std::vector<std::string>& strings_;
    const std::vector<Workbook::Format>& formats_;
    bool date1904_ = false;

    QXmlStreamReader xml_;
    std::string chunk_;
    std::string text_;  // lines made and not yet read
    std::size_t taken_ = 0;
    bool ended_ = false;
    // The last row begun; once it has ended, also the number of lines made so far.
    std::uint64_t row_ = 0;
    std::vector<std::string> cells_;
    std::size_t column_ = 0;
    QString type_;
    std::uint64_t style_ = 0;
    QString value_;
    bool capture_ = false;
    // How deep the parse is inside rPh elements; a t there is not gathered.
    int phonetic_ = 0;
    std::vector<std::pair<std::size_t, std::string>> shortHere_;
    std::deque<ShortNumbers> short_;
};

// A path inside the archive from a relationship's target, which is relative to xl/.
std::string PartPath(const QString& target) {
    // "/xl/worksheets/sheet1.xml" loses its slash, as names in the archive have none, and
    // "worksheets/sheet1.xml" gets "xl/" in front.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1).toStdString();
    return "xl/" + target.toStdString();
}

}  // namespace

bool StartsAsZip(std::string_view start) {
    // The first mark opens a file entry; the second is the end record, with which an archive
    // without entries begins.
    return start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06");
}

// The reverse of ColumnOf. Column 27 starts as n = 28: 27 % 26 gives B, then n = 1 gives A, so the
// name is "AB" and the row. Taking 1 off at each step is what lets Z be followed by AA.
std::string CellName(std::size_t column, std::uint64_t row) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

std::optional<Problem> Workbook::Fail(ProblemKind kind, std::vector<std::string> args) const {
    return Problem{kind, name_, 0, std::move(args)};
}

std::optional<Problem> Workbook::ReadPart(std::string_view name, std::uint64_t limit,
                                          std::string& data) const {
    return Fault(zip_.Read(name, limit, data), limit);
}

// Turns an archive fault into a problem, or nothing when there is none. `limit` is the size in
// bytes that was allowed and is used only in the message for a part that is too large.
std::optional<Problem> Workbook::Fault(ZipFault fault, std::uint64_t limit) const {
    switch (fault) {
        case ZipFault::kNone:
            return std::nullopt;
        case ZipFault::kTooLarge:
            return Fail(ProblemKind::kWorkbookTooLarge, {std::to_string(limit >> 20)});
        case ZipFault::kUnsupported:
            return Fail(ProblemKind::kWorkbookLocked);
        case ZipFault::kCorrupt:
            break;
    }
    return Fail(ProblemKind::kWorkbookDamaged);
}

std::optional<Problem> Workbook::Open(const QString& path, const std::string& name) {
    name_ = name;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return Problem{ProblemKind::kCannotOpen, name, 0, {SystemReason(EACCES)}};
    // Checked before the file is mapped, so an oversized one is refused without reading it.
    if (static_cast<std::uint64_t>(file_.size()) > kMaxFileBytes)
        return Fail(ProblemKind::kWorkbookTooLarge, {std::to_string(kMaxFileBytes >> 20)});
    // The mapping belongs to file_ and is left in place, because bytes_ goes on viewing it after
    // this returns.
    uchar* mapped = file_.map(0, file_.size());
    if (mapped == nullptr)
        return Problem{ProblemKind::kCannotRead, name, 0, {SystemReason(EIO)}};
    return Open(std::string_view(reinterpret_cast<const char*>(mapped),
                                 static_cast<std::size_t>(file_.size())),
                name);
}

// Keeps a view of `bytes`, not a copy, so the caller must keep them alive as long as the workbook.
// The first step that fails ends the opening with its problem.
std::optional<Problem> Workbook::Open(std::string_view bytes, const std::string& name) {
    name_ = name;
    bytes_ = bytes;
    if (const auto fault = Fault(zip_.Open(bytes_), 0))
        return fault;
    if (auto problem = ReadSheets())
        return problem;
    if (auto problem = ReadStrings())
        return problem;
    return ReadStyles();
}

std::optional<Problem> Workbook::ReadSheets() {
    static constexpr std::string_view kBook = "xl/workbook.xml";
    static constexpr std::string_view kLinks = "xl/_rels/workbook.xml.rels";
    std::string book;
    std::string links;
    // Without these two parts no sheet can be found, so they are required, while the strings and
    // styles may be absent.
    if (!zip_.Has(kBook) || !zip_.Has(kLinks))
        return Fail(ProblemKind::kWorkbookDamaged);
    if (auto fault = ReadPart(kBook, kMaxPartBytes, book))
        return fault;
    if (auto fault = ReadPart(kLinks, kMaxPartBytes, links))
        return fault;

    std::vector<std::pair<QString, QString>> targets;  // of worksheets: id, target
    // Read before the book itself, since each sheet there names its part only through one of these
    // ids.
    const bool linksRead = ParseXml(links, [&](QXmlStreamReader& xml) {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"Relationship" && a.value(QLatin1String("Type")).endsWith(u"/worksheet"))
            targets.emplace_back(a.value(QLatin1String("Id")).toString(),
                                 a.value(QLatin1String("Target")).toString());
    });
    bool tooMany = false;
    const bool bookRead = ParseXml(book, [&](QXmlStreamReader& xml) {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView d = a.value(QLatin1String("date1904"));
            date1904_ = d == u"1" || d == u"true";
        } else if (xml.name() == u"sheet") {
            const QStringView id = a.value(kRelationships, QStringLiteral("id"));
            const auto target = std::ranges::find(targets, id, &std::pair<QString, QString>::first);
            // Skipped sheets get no place in sheets_, so the numbers FindSheet accepts count
            // worksheets alone.
            if (target == targets.end())
                return;  // a chart sheet, or another that holds no cells
            if (sheets_.size() == kMaxSheets) {
                tooMany = true;
                return;
            }
            // sheets_ and parts_ grow together: the same index is a sheet's name and its part.
            sheets_.push_back(a.value(QLatin1String("name")).toString().toStdString());
            parts_.push_back(PartPath(target->second));
        }
    });
    if (!linksRead || !bookRead || tooMany || sheets_.empty())
        return Fail(ProblemKind::kWorkbookDamaged);
    // A listed sheet whose part is absent is reported now, even if another sheet is the one to be
    // read.
    for (const std::string& part : parts_) {
        if (!zip_.Has(part))
            return Fail(ProblemKind::kWorkbookDamaged);
    }
    return std::nullopt;
}

std::optional<Problem> Workbook::ReadStrings() {
    static constexpr std::string_view kStrings = "xl/sharedStrings.xml";
    // A workbook without text may lack this part. The list then stays empty, and a cell that
    // refers to it is refused in EndCell.
    if (!zip_.Has(kStrings))
        return std::nullopt;
    std::string data;
    if (auto fault = ReadPart(kStrings, kMaxStringsBytes, data))
        return fault;
    QXmlStreamReader xml(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())));
    QString text;
    int phonetic = 0;
    bool capture = false;
    // A plain loop rather than ParseXml, which hands over only the starts of elements; here the
    // text and the ends matter too.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == u"si")
                    text.clear();
                else if (xml.name() == u"rPh")
                    ++phonetic;
                else if (xml.name() == u"t" && phonetic == 0)
                    capture = true;
                break;
            case QXmlStreamReader::Characters:
                if (capture)
                    text += xml.text();
                break;
            // Each si adds one string, even an empty one, because cells refer to strings by
            // position and a skipped one would shift all that follow. The texts of its runs have
            // been joined by then.
            case QXmlStreamReader::EndElement:
                if (xml.name() == u"si")
                    strings_.push_back(text.toStdString());
                else if (xml.name() == u"rPh")
                    --phonetic;
                else if (xml.name() == u"t")
                    capture = false;
                break;
            default:
                break;
        }
    }
    if (xml.hasError())
        return Fail(ProblemKind::kWorkbookDamaged);
    return std::nullopt;
}

std::optional<Problem> Workbook::ReadStyles() {
    static constexpr std::string_view kStyles = "xl/styles.xml";
    if (!zip_.Has(kStyles))
        return std::nullopt;
    std::string data;
    if (auto fault = ReadPart(kStyles, kMaxPartBytes, data))
        return fault;
    std::vector<std::pair<std::uint64_t, Format>> own;  // the workbook's formats, by number
    bool inCellStyles = false;
    QXmlStreamReader xml(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())));
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // xf elements also stand in cellStyleXfs, but a cell's style counts only those in cellXfs,
        // so the others must not be added.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt") {
            const QString code = a.value(QLatin1String("formatCode")).toString();
            Format format;
            // A code of zeros alone asks for padding: "000" gives width 3. The width stops at 15,
            // the most digits Number writes out. An empty code needs its own test, as its count of
            // zeros equals its size.
            if (!code.isEmpty() && code.count(QLatin1Char('0')) == code.size())
                format = {Format::Kind::kZeros,
                          static_cast<int>(std::min<qsizetype>(code.size(), 15))};
            else if (IsDateFormat(code))
                format.kind = Format::Kind::kDate;
            own.emplace_back(Whole(a.value(QLatin1String("numFmtId"))).value_or(0), format);
        } else if (xml.name() == u"cellXfs") {
            inCellStyles = true;
        } else if (xml.name() == u"xf" && inCellStyles) {
            const std::uint64_t id = Whole(a.value(QLatin1String("numFmtId"))).value_or(0);
            // Finds only formats already read, so it relies on numFmt elements coming before
            // cellXfs. The workbook's own format wins over a built-in one of the same number.
            const auto it = std::ranges::find(own, id, &std::pair<std::uint64_t, Format>::first);
            Format format = it != own.end() ? it->second : Format{};
            if (it == own.end() && IsBuiltInDate(id))
                format.kind = Format::Kind::kDate;
            // Every xf adds an entry, plain ones included, since a cell's style is the position in
            // this list.
            formats_.push_back(format);
        }
    }
    if (xml.hasError())
        return Fail(ProblemKind::kWorkbookDamaged);
    return std::nullopt;
}

// Tries the exact name, then a number from 1, then the name in any case. A sheet called "2" is
// thus found by its name before the second sheet is. `problem` is set only when nothing matches.
std::optional<std::size_t> Workbook::FindSheet(const std::string& option, Problem& problem) const {
    // No choice means the first sheet, which exists once Open has succeeded.
    if (option.empty())
        return 0;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i] == option)
            return i;
    }
    if (!option.empty() &&
        std::ranges::all_of(option, [](char c) { return c >= '0' && c <= '9'; })) {
        // A number too large for 64 bits gives nothing here and goes on to the comparison by name.
        const std::optional<std::uint64_t> number = Whole(QString::fromStdString(option));
        if (number && *number >= 1 && *number <= sheets_.size())
            return static_cast<std::size_t>(*number - 1);
    }
    const QString wanted = QString::fromStdString(option);
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        if (QString::fromStdString(sheets_[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    // The message lists what could have been chosen, such as "1 (Draws), 2 (Notes)".
    std::string names;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        if (!names.empty())
            names += ", ";
        names += std::to_string(i + 1) + " (" + Shown(sheets_[i]) + ")";
    }
    problem = Problem{ProblemKind::kNoSuchSheet, name_, 0, {QuoteLine(option), names}};
    return std::nullopt;
}

// Each call starts the sheet afresh from its first row. An index out of range throws from at().
std::unique_ptr<TextSource> Workbook::Rows(std::size_t index) const {
    return std::make_unique<SheetRows>(zip_, parts_.at(index), sheets_.at(index), strings_,
                                       formats_, date1904_);
}

}  // namespace backtest
