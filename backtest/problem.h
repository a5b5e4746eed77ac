// Why a history can't be read, as data: the kind of problem, where, and the words to fill in.
// The core writes it in English; the command and the window translate the same templates.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Marks the templates for lupdate in the "Problem" context without including Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace backtest {

enum class ProblemKind {
    kCannotOpen,     // %1: the system's reason
    kCannotRead,     // %1: the system's reason
    kNoDraw,         // %1: the line, quoted
    kTooLong,        // %1: the byte limit, %2: the line's start, quoted
    kBadQuotes,      // %1: the line, quoted
    kAmbiguousDraw,  // %1: the candidates, as "3 (开奖号码: 123), 4 (试机号: 456)"
    kAmbiguousHeader,  // %1: the columns the header names as the draw, as "2 (号码), 3 (开奖号码)"
    kNoSuchColumn,       // %1: the option's value, %2: the header's columns
    kColumnNeedsHeader,  // %1: the option's value
    kNoDrawInColumn,     // %1: the column, %2: the line, quoted
    kOutOfOrderOldest,   // %1: this line's issue or date, %2: the one before
    kOutOfOrderNewest,   // %1: this line's issue or date, %2: the one before
    kNoDateForYear,      //
    kOneDraw,            //
    kTooFewDraws,        // %1: the count
    kTooManyDigits,      // %1: the columns of one digit, as "2, 3, 4, 5"
    kNoDigitsInColumns,  // %1: the columns, %2: the line, quoted
    kBadColumnOption,    // %1: the option's value, quoted
    kSameIssueTwoDraws,  // %1: the issue, %2: this line's draw, %3: the other's, %4: its line
    kNotText,            //
    kEncodingBroken,     // %1: the encoding the file began in
    kZipWorkbook,        //
    kOldWorkbook,        //
    kWorkbookDamaged,    //
    kWorkbookTooLarge,   // %1: the limit in MiB
    kWorkbookLocked,     //
    kNoSuchSheet,        // %1: the option's value, %2: the sheets, as "1 (Sheet1), 2 (历史)"
    kDroppedZeros,       // %1: the number in the cell
    kSheetOfText,        //
};

// How many kinds there are: the last one above, plus one.
constexpr int kProblemKindCount = static_cast<int>(ProblemKind::kSheetOfText) + 1;

struct Problem {
    ProblemKind kind = ProblemKind::kNoDraw;
    std::string file;               // as messages name it: the path, or "(standard input)"
    std::uint64_t line = 0;         // counted from 1; 0 when the problem is not on one line
    std::vector<std::string> args;  // %1, %2, ...
};

// The English template of a kind, with %1, %2 for its words.
inline const char* ProblemTemplate(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::kCannotOpen:
            return QT_TRANSLATE_NOOP("Problem", "cannot open: %1");
        case ProblemKind::kCannotRead:
            return QT_TRANSLATE_NOOP("Problem", "cannot read: %1");
        case ProblemKind::kNoDraw:
            return QT_TRANSLATE_NOOP("Problem", "no three-digit draw in %1");
        case ProblemKind::kTooLong:
            return QT_TRANSLATE_NOOP("Problem", "line longer than %1 bytes: %2");
        case ProblemKind::kBadQuotes:
            return QT_TRANSLATE_NOOP("Problem",
                                     "a quoted field is not closed on its line, or text follows "
                                     "its closing quote: %1");
        case ProblemKind::kAmbiguousDraw:
            return QT_TRANSLATE_NOOP("Problem",
                                     "more than one column could hold the draw: columns %1; "
                                     "choose one with --column NAME or --column N");
        case ProblemKind::kAmbiguousHeader:
            return QT_TRANSLATE_NOOP("Problem",
                                     "the header names more than one draw column: columns %1; "
                                     "choose one with --column NAME or --column N");
        case ProblemKind::kNoSuchColumn:
            return QT_TRANSLATE_NOOP("Problem", "no column %1; the columns are %2");
        case ProblemKind::kColumnNeedsHeader:
            return QT_TRANSLATE_NOOP("Problem",
                                     "--column %1 names a column, but the file has no header line");
        case ProblemKind::kNoDrawInColumn:
            return QT_TRANSLATE_NOOP("Problem", "no three-digit draw in column %1: %2");
        case ProblemKind::kOutOfOrderOldest:
            return QT_TRANSLATE_NOOP("Problem",
                                     "out of order: %1 follows %2, but the lines before run "
                                     "oldest first; sort the file, or give its order with "
                                     "--oldest-first or --newest-first");
        case ProblemKind::kOutOfOrderNewest:
            return QT_TRANSLATE_NOOP("Problem",
                                     "out of order: %1 follows %2, but the lines before run "
                                     "newest first; sort the file, or give its order with "
                                     "--oldest-first or --newest-first");
        case ProblemKind::kNoDateForYear:
            return QT_TRANSLATE_NOOP("Problem",
                                     "--by-year needs a date on every line, and this one has none");
        case ProblemKind::kOneDraw:
            return QT_TRANSLATE_NOOP("Problem", "1 draw; a backtest needs at least three");
        case ProblemKind::kTooFewDraws:
            return QT_TRANSLATE_NOOP("Problem", "%1 draws; a backtest needs at least three");
        case ProblemKind::kTooManyDigits:
            return QT_TRANSLATE_NOOP("Problem",
                                     "more than three one-digit fields could hold the draw: "
                                     "columns %1; name its three with --column N,N,N");
        case ProblemKind::kNoDigitsInColumns:
            return QT_TRANSLATE_NOOP("Problem", "no draw of one digit a column in columns %1: %2");
        case ProblemKind::kBadColumnOption:
            return QT_TRANSLATE_NOOP("Problem",
                                     "--column takes one column, or the three columns of a draw "
                                     "written one digit a column: %1");
        case ProblemKind::kSameIssueTwoDraws:
            return QT_TRANSLATE_NOOP("Problem",
                                     "issue %1 is here with the draw %2, but on line %4 with %3; "
                                     "correct the wrong one");
        case ProblemKind::kNotText:
            return QT_TRANSLATE_NOOP("Problem",
                                     "not text in any encoding tried (UTF-8, UTF-16 with a "
                                     "byte-order mark, GB18030/GBK); save the file as \"CSV "
                                     "UTF-8\" (in Excel: File, Save As, \"CSV UTF-8 (Comma "
                                     "delimited)\")");
        case ProblemKind::kEncodingBroken:
            return QT_TRANSLATE_NOOP("Problem",
                                     "this line is not %1, as the lines before it are; save the "
                                     "file as \"CSV UTF-8\" (in Excel: File, Save As, \"CSV "
                                     "UTF-8 (Comma delimited)\")");
        case ProblemKind::kZipWorkbook:
            return QT_TRANSLATE_NOOP("Problem",
                                     "an Excel workbook (.xlsx) or another zip archive on "
                                     "standard input, where only text is read; give the "
                                     "workbook's file name instead");
        case ProblemKind::kOldWorkbook:
            return QT_TRANSLATE_NOOP("Problem",
                                     "an Excel 97-2003 workbook (.xls), which is not read; open "
                                     "it in Excel and save it as an Excel workbook (.xlsx), "
                                     "which is (File, Save As, \"Excel Workbook\")");
        case ProblemKind::kWorkbookDamaged:
            return QT_TRANSLATE_NOOP("Problem",
                                     "a damaged Excel workbook (.xlsx), or a zip archive that "
                                     "is none; open it in Excel and save it again");
        case ProblemKind::kWorkbookTooLarge:
            return QT_TRANSLATE_NOOP("Problem",
                                     "a part of this workbook unpacks to more than %1 MiB, far "
                                     "more than any draw history needs; it is refused unread");
        case ProblemKind::kWorkbookLocked:
            return QT_TRANSLATE_NOOP("Problem",
                                     "an encrypted workbook, or one stored in a way this program "
                                     "does not read (zip64); save it again in Excel as an "
                                     "Excel workbook (.xlsx) without a password");
        case ProblemKind::kNoSuchSheet:
            return QT_TRANSLATE_NOOP("Problem", "no sheet %1; the sheets are %2");
        case ProblemKind::kDroppedZeros:
            return QT_TRANSLATE_NOOP("Problem",
                                     "the draw is the number %1: Excel dropped its leading "
                                     "zeros (007 is stored as 7); to keep them, give the column "
                                     "the custom number format 000 (Format Cells, Number, "
                                     "Custom), or format the column as text before entering "
                                     "the draws");
        case ProblemKind::kSheetOfText:
            return QT_TRANSLATE_NOOP("Problem",
                                     "--sheet names a sheet of a workbook, but this file is text");
    }
    return "";
}

// Why a file can't be opened or read, in our own words for the reasons a user meets most, so that
// they read the same, and translated, on every system (a Windows C library words them only in
// English); nothing for any other errno. The same "Problem" context as the templates.
inline const char* OwnSystemReason(int error) {
    switch (error) {
        case ENOENT:
            return QT_TRANSLATE_NOOP("Problem", "no such file or folder");
        case EACCES:
        case EPERM:
            return QT_TRANSLATE_NOOP("Problem", "permission denied");
        case EISDIR:
            return QT_TRANSLATE_NOOP("Problem", "it is a folder, not a file");
        case EBUSY:
        case ETXTBSY:
            return QT_TRANSLATE_NOOP("Problem", "in use by another program");
        default:
            return nullptr;
    }
}

// OwnSystemReason(error), or the C library's words for it.
std::string SystemReason(int error);

// "%1 ... %2" filled in with `args`.
std::string FillTemplate(std::string_view text, const std::vector<std::string>& args);

// "FILE:LINE: message" (or "FILE: message"), the message `text` (a template of the kind, as
// translated) filled in with the problem's words.
std::string FormatProblem(const Problem& problem, std::string_view text);

// The same in English.
inline std::string FormatProblem(const Problem& problem) {
    return FormatProblem(problem, ProblemTemplate(problem.kind));
}

}  // namespace backtest
