// Reading draw histories: the shapes real exports have, and the exact messages for the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <QString>

#include "backtest/analysis.h"
#include "backtest/history_reader.h"
#include "backtest/open_history.h"
#include "backtest/quoted_line.h"
#include "platform/gb18030.h"
#include "utf16_text.h"
#include "workbook_writer.h"

namespace {

using backtest::Draw;
using backtest::HistoryReader;

// Each draw is followed by a blank, the last one too, so expected strings read "123 045 " with the
// blank at the end. No draws at all give an empty string, which is what the Empty case expects.
std::string Joined(const std::vector<Draw>& draws) {
    std::string text;
    for (const Draw& d : draws)
        text += std::string(backtest::DrawText(d)) + " ";
    return text;
}

// A history written to a temporary file, read as the command reads it.
struct FileRead {
    // Draws handed over before a problem stay here, so a refused text can leave both draws and a
    // message.
    std::vector<Draw> draws;
    // Empty when the whole text was read without a problem. A test that expects success compares
    // it with std::nullopt, and a failure then prints the message itself.
    std::optional<std::string> message;
};

// Builds the long stretches that push a byte far down a file. A count of zero or less gives an
// empty string.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Ties a file on disk to a scope: the constructor writes it, the destructor deletes it. The object
// has to stay alive until the analysis has opened and read the path, so tests keep it in a named
// local and not in a temporary.
class TempFile {
  public:
    explicit TempFile(const std::string& content) {
        // The process number keeps test programs that run at the same time apart, and the counter
        // keeps files of one process apart, as when TooFewDraws has two open to it at once. Drop
        // either and one test could overwrite or delete another's file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("history-" + std::to_string(::getpid()) + "-" + std::to_string(next_++) + ".csv"))
                    .string();
        // Binary mode writes the bytes as given: CR LF, NUL and UTF-16 cases depend on it, since
        // text mode on Windows would put a CR before every LF. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before anyone opens the path to read
        // it.
        std::ofstream(path_, std::ios::binary) << content;
    }
    // The result of the removal is ignored, so a file that is already gone does not fail a test.
    ~TempFile() { std::remove(path_.c_str()); }
    // A reference into the object, good only while the TempFile lives.
    const std::string& path() const { return path_; }

  private:
    // Shared by all objects and never set back, so a name is not used twice within a run of the
    // program. It is a plain int, which is enough while the files are made on one thread.
    static inline int next_ = 0;
    std::string path_;
};

// The draws the reader finds in `text`, fed in one piece, or the problem it stops with.
FileRead ReadText(const std::string& text, const std::string& column = {}) {
    // Declared before the reader because the callback below holds a reference to it and writes
    // into it during Feed and Finish.
    FileRead result;
    HistoryReader reader([&](const backtest::DrawLine& d) { result.draws.push_back(d.draw); },
                         column);
    // Finish has to follow the last Feed: only then can the reader know that a final line without
    // a newline, such as the 456 in "123\n456", is complete. The || skips Finish once Feed has
    // refused the text. Error() is dereferenced only after one of the two returned false.
    if (!reader.Feed(text) || !reader.Finish())
        result.message = backtest::FormatProblem(*reader.Error());
    return result;
}

// The message the analysis of a file stops with, if any.
// The same of a file opened by the C library, as the core reads it.
std::optional<std::string> OpenedFileMessage(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const backtest::AnalysisResult result =
        file != nullptr ? backtest::AnalyseOpenFile(file, path, backtest::AnalysisOptions())
                        : backtest::CannotOpen(path, errno);
    if (file != nullptr)
        std::fclose(file);
    if (!result.problem)
        return std::nullopt;
    return backtest::FormatProblem(*result.problem);
}

std::optional<std::string> AnalyseMessage(const std::string& path, const std::string& column = {}) {
    backtest::AnalysisOptions options;
    options.column = column;
    // As the command opens it: a workbook is read as one.
    const backtest::AnalysisResult result =
        backtest::AnalysePath(QString::fromStdString(path), options);
    if (!result.problem)
        return std::nullopt;
    return backtest::FormatProblem(*result.problem);
}

// One row of the table of accepted texts. It is an aggregate filled in the order of its fields, so
// a new field belongs at the end with a default, or each row has to change.
struct Shape {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // letters, digits or underscores, or GoogleTest refuses it.
    const char* name;
    // Owned text and not a pointer, since some rows compute it, as the one with 4093 blanks does.
    std::string text;
    const char* draws;        // as Joined gives them
    const char* column = "";  // --column
};

// Test names carry the case's name; gtest would otherwise print the parameter's bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

// Needs no set-up of its own; it only binds the Shape rows to the TEST_P below.
class AcceptedShapes : public testing::TestWithParam<Shape> {};

TEST_P(AcceptedShapes, GiveTheirDraws) {
    // Goes straight to the reader, without a file or the analysis. That is why rows with a single
    // draw, or none, pass here although the analysis of a file wants at least three.
    const FileRead read = ReadText(GetParam().text, GetParam().column);
    // Checked first, and with EXPECT, so a failure shows the reader's message and still goes on to
    // print the draws found up to then.
    EXPECT_EQ(read.message, std::nullopt);
    EXPECT_EQ(Joined(read.draws), GetParam().draws);
}

// Columns count from 1: "5,6,7" on 2024001,1,2,3,4,5,6 takes 4, 5 and 6, hence "456 ". The cap row
// has 4093 blanks and three digits, 4096 bytes, so the newline does not count towards the limit.
// The twice-quoted Excel cell loses its outer quotes first, which leaves ="948", and then gives
// 948. A literal is split after \xBF before digits because a hex escape would swallow them.
INSTANTIATE_TEST_SUITE_P(
    Histories, AcceptedShapes,
    testing::Values(
        Shape{"BareDraws", "123\n045\n", "123 045 "},
        Shape{"IssueDateDraw", "2024001,2024-01-01,123\n2024002,2024-01-02,007\n", "123 007 "},
        Shape{"IssueAndDigits", "2024001 1 2 3\n2024002 0 0 9\n", "123 009 "},
        Shape{"IssueAndDigitsByComma", "2024001,1,2,3\n", "123 "},
        Shape{"Tabs", "2024001\t2024-01-01\t456\n", "456 "},
        Shape{"Semicolons", "2024001;2024-01-01;456\n", "456 "},
        Shape{"MixedMarksAndBlanks", "  2024001 ,\t 7 ;8 , 9 \n", "789 "},
        Shape{"ShortIssueBeforeDigits", "001 1 2 3\n", "123 "},
        Shape{"DrawBeforeOtherNumbers", "2024001,123,6,12\n", "123 "},
        Shape{"EnglishHeader", "issue,date,draw\n2024001,2024-01-01,123\n", "123 "},
        Shape{"ChineseHeader", "期号,开奖日期,开奖号码\n2024001,2024-01-01,123\n", "123 "},
        Shape{"HeaderWithDigits", "Issue,Ball1,Ball2,Ball3\n2024001,1,2,3\n", "123 "},
        Shape{"HeaderAfterCommentsAndBlanks", "# export\n\nissue draw\n1 123\n", "123 "},
        Shape{"CommentsAndBlankLines", "123\n\n   \n# a note\n  # indented note\n456\n",
              "123 456 "},
        Shape{"ByteOrderMark",
              "\xEF\xBB\xBF"
              "123\n456\n",
              "123 456 "},
        Shape{"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBFissue,draw\n1,123\n", "123 "},
        Shape{"CrLf", "issue,draw\r\n1,123\r\n2,456\r\n", "123 456 "},
        Shape{"NoFinalNewline", "123\n456", "123 456 "}, Shape{"Empty", "", ""},
        // Exports with more than the draw.
        Shape{"ChineseHeaderWithTrialNumber",
              "期号,开奖日期,开奖号码,试机号\n2024001,2024-01-01,123,456\n", "123 "},
        Shape{"EnglishHeaderWithTrialNumber",
              "Issue,Date,Winning Numbers,Trial Number\n2024001,2024-01-01,123,456\n", "123 "},
        Shape{"TrialNumberFirst", "期号,试机号,开奖号码\n2024001,456,123\n", "123 "},
        Shape{"UnnamedDrawBesideTrialNumber",
              "期号,日期,结果号,试机号\n2024001,2024-01-01,123,456\n", "123 "},
        Shape{"MachineAndBallSetNumbers", "期号,开奖号,机号,球号\n2024001,123,002,003\n", "123 "},
        Shape{"DigitColumnsWithHeader", "期号,百位,十位,个位\n2024001,1,2,3\n", "123 "},
        Shape{"ColumnByName", "issue,a,b\n2024001,123,456\n", "456 ", "b"},
        Shape{"ColumnByNumber", "2024001,123,456\n2024002,789,012\n", "123 789 ", "2"},
        Shape{"ColumnByNumberWithHeader", "issue,draw,trial\n1,123,456\n", "456 ", "3"},
        // Quoted as RFC 4180 says.
        Shape{"QuotedFields", "\"issue\",\"date\",\"draw\"\n\"2024001\",\"2024-01-01\",\"123\"\n",
              "123 "},
        Shape{"SeparatorInsideQuotes", "issue,note,draw\n2024001,\"a, b; c\",123\n", "123 "},
        Shape{"DoubledQuoteInsideQuotes", "issue,note,draw\n2024001,\"say \"\"hi\"\"\",123\n",
              "123 "},
        Shape{"DigitsInOneQuotedField", "期号,开奖号码\n2024001,\"1,2,3\"\n2024002,\"4 5 6\"\n",
              "123 456 "},
        Shape{"DigitsInOneQuotedFieldWithoutHeader", "2024001,\"7 8 9\"\n", "789 "},
        Shape{"BlanksAroundQuotedField", "issue,draw\n2024001 , \"123\" \n", "123 "},
        Shape{"EmptyFieldsKeepTheirColumns", "issue,date,draw,trial\n2024001,,123,\n", "123 "},
        Shape{"DateAndTimeInOneField", "期号,开奖时间,开奖号码\n2024001,2024-01-01 21:15,123\n",
              "123 "},
        Shape{"LineOfExactlyTheCap", std::string(4093, ' ') + "123\n456\n", "123 456 "},
        // Digits one a column, named by the header, whatever follows them.
        Shape{"DigitColumnsBeforeTrialNumber",
              "期号,开奖日期,百位,十位,个位,试机号\n2024001,2024-01-01,1,2,3,456\n", "123 "},
        Shape{"DigitColumnsBeforeTrialDigits",
              "期号,百位,十位,个位,试机号百位,试机号十位,试机号个位\n2024001,1,2,3,4,5,6\n",
              "123 "},
        Shape{"OrdinalDigitColumns", "期号,第一位,第二位,第三位,试机号\n2024001,7,8,9,012\n",
              "789 "},
        Shape{"LatinDigitColumnsBeforeOthers", "issue,d1,d2,d3,t1,t2,t3\n2024001,1,2,3,4,5,6\n",
              "123 "},
        Shape{"ThreeColumnsByNumber", "2024001,1,2,3,4,5,6\n", "456 ", "5,6,7"},
        Shape{"ThreeColumnsByName", "期号,百位,十位,个位,x,y,z\n2024001,1,2,3,4,5,6\n", "456 ",
              "x,y,z"},
        // Excel's ="..." keeps leading zeros; quoted once more in a quoted file.
        Shape{"ExcelTextTrick", "期号,开奖号码\n2024001,=\"048\"\n2024002,\"=\"\"948\"\"\"\n",
              "048 948 "},
        Shape{"ExcelTextTrickAroundDigitsAndCommas", "2024001,=\"1,2,3\"\n", "123 "},
        // A comma inside quotes does not make a file of blanks a file of commas.
        Shape{"CommasInsideQuotesOfABlankSeparatedFile", "2024001 \"1,2,3\"\n2024002 \"4,5,6\"\n",
              "123 456 "}),
    [](const testing::TestParamInfo<Shape>& shape) { return shape.param.name; });

// One row of the table of refused texts, with the exact words a user gets. A change to a message's
// wording has to be made here too.
struct Rejected {
    const char* name;
    // A std::string can hold NUL bytes, but a row that has them must pass a length, since
    // construction from a plain literal stops at the first NUL.
    std::string text;
    // Starts with the line number where there is one, as in "2: no three-digit draw". A problem of
    // the file as a whole has no number, so those rows start with a blank, which is the one after
    // "FILE:".
    std::string message;      // after "FILE:"
    const char* column = "";  // --column
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Rejected.
void PrintTo(const Rejected& rejected, std::ostream* out) {
    *out << rejected.name;
}

class RejectedShapes : public testing::TestWithParam<Rejected> {};

// Unlike the accepted shapes, these go through a real file and the analysis, so the path in front
// of the message and the workbook checks are covered as well.
TEST_P(RejectedShapes, StopWithLineAndText) {
    // Named, so that the file is still there when the next statement opens it and when its path is
    // used for the expected text.
    const TempFile file(GetParam().text);
    EXPECT_EQ(AnalyseMessage(file.path(), GetParam().column),
              file.path() + ":" + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, RejectedShapes,
    testing::Values(
        Rejected{"SecondHeader", "issue,draw\nissue,draw\n1,123\n",
                 R"(2: no three-digit draw in column 2 (draw): "issue,draw")"},
        Rejected{"BrokenFirstDrawIsNoHeader", "2024001,2024-01-01,12\n2024002,2024-01-02,345\n",
                 R"(1: no three-digit draw in "2024001,2024-01-01,12")"},
        Rejected{"BadLineAfterDraws", "123\n456\n12\n789\n", R"(3: no three-digit draw in "12")"},
        Rejected{"FourDigits", "123\n1234\n", R"(2: no three-digit draw in "1234")"},
        Rejected{"TwoSingleDigits", "123\n2024001 1 2\n",
                 R"(2: no three-digit draw in "2024001 1 2")"},
        Rejected{"FullWidthDigits", "123\n１２３\n", R"(2: no three-digit draw in "１２３")"},
        Rejected{"DigitsWithSign", "123\n+12\n", R"(2: no three-digit draw in "+12")"},
        Rejected{"LineNumberCountsBlanksAndComments", "123\n\n# c\n\nabc\n",
                 R"(5: no three-digit draw in "abc")"},
        Rejected{"ControlBytesEscaped", "123\nx\x01\ty\x7f\"\\\r\n",
                 R"(2: no three-digit draw in "x\x01\ty\x7F\"\\")"},
        // Bytes of no encoding read are described, never shown.
        Rejected{"NotTextInAnyEncoding", "123\n\xff\xc3(\xe4\xb8\n",
                 "2: not text in any encoding tried (UTF-8, UTF-16 with a byte-order mark, "
                 "GB18030/GBK); save the file as \"CSV UTF-8\" (in Excel: File, Save As, \"CSV "
                 "UTF-8 (Comma delimited)\")"},
        Rejected{"Utf8BrokenPastTheWindow",
                 "# 说明\n" + Repeated("123\n", 1100) +
                     "1\xC6\xDA"
                     "3\n",
                 "1102: this line is not UTF-8, as the lines before it are; save the file as "
                 "\"CSV UTF-8\" (in Excel: File, Save As, \"CSV UTF-8 (Comma delimited)\")"},
        Rejected{"Gb18030BrokenPastTheWindow",
                 "# \xC6\xDA\xBA\xC5\n" + Repeated("123\n", 1100) + "\xFF\xFE\n",
                 "1102: this line is not GB18030, as the lines before it are; save the file as "
                 "\"CSV UTF-8\" (in Excel: File, Save As, \"CSV UTF-8 (Comma delimited)\")"},
        Rejected{"Utf16OddByteAtTheEnd", Utf16(u"123\n456\n789\n", true) + "7",
                 "4: this line is not UTF-16LE, as the lines before it are; save the file as "
                 "\"CSV UTF-8\" (in Excel: File, Save As, \"CSV UTF-8 (Comma delimited)\")"},
        Rejected{"Utf16LoneSurrogate", Utf16(u"123\n4\xDC00\n", false),
                 "2: this line is not UTF-16BE, as the lines before it are; save the file as "
                 "\"CSV UTF-8\" (in Excel: File, Save As, \"CSV UTF-8 (Comma delimited)\")"},
        // Workbooks are known by their first bytes, and read as such: this one's start alone.
        Rejected{"ExcelWorkbookStart",
                 std::string("PK\x03\x04\x14\x00\x06\x00\x08\x00", 10) + "[Content_Types].xml",
                 " a damaged Excel workbook (.xlsx), or a zip archive that is none; open it in "
                 "Excel and save it again"},
        // A workbook read as its rows (tests/backtest/workbook_writer.h writes "#48" as a
        // number): a problem is placed at its sheet and row, or at its cell.
        Rejected{"WorkbookDrawThatLostItsZeros",
                 test_workbook::Workbook(
                     {{"S", {{"期号", "开奖号码"}, {"#2024001", "123"}, {"#2024002", "#48"}}}}),
                 "S!B3: the draw is the number 48: Excel dropped its leading zeros (007 is stored "
                 "as 7); to keep them, give the column the custom number format 000 (Format "
                 "Cells, Number, Custom), or format the column as text before entering the draws"},
        Rejected{"WorkbookThreeDigitsAsNumbersAreDraws",
                 test_workbook::Workbook({{"S", {{"#123"}, {"#456"}, {"#7"}}}}),
                 "S!A3: the draw is the number 7: Excel dropped its leading zeros (007 is stored "
                 "as 7); to keep them, give the column the custom number format 000 (Format "
                 "Cells, Number, Custom), or format the column as text before entering the draws"},
        // Without a column to tell, two short numbers on the row leave nobody to blame.
        Rejected{"WorkbookTwoShortNumbersNamedAsTheRow",
                 test_workbook::Workbook({{"S", {{"#123"}, {"#456"}, {"#2024001", "#5", "#12"}}}}),
                 R"(S:3: no three-digit draw in "2024001,5,12")"},
        Rejected{"WorkbookBadRowAtSheetAndRow",
                 test_workbook::Workbook(
                     {{"历史", {{"期号", "开奖号码"}, {"#2024001", "123"}, {"#2024002", "12a"}}}}),
                 R"(历史:3: no three-digit draw in column 2 (开奖号码): "2024002,12a")"},
        Rejected{
            "WorkbookStoredCutShort",
            test_workbook::Workbook({{"S", {{"123"}, {"456"}, {"789"}}}}, false).substr(0, 200),
            " a damaged Excel workbook (.xlsx), or a zip archive that is none; open it in "
            "Excel and save it again"},
        Rejected{"ZipWithoutAWorkbook", test_workbook::Zip({{"notes.txt", "123\n456\n789\n"}}),
                 " a damaged Excel workbook (.xlsx), or a zip archive that is none; open it in "
                 "Excel and save it again"},
        Rejected{"WorkbookSheetXmlBroken", test_workbook::Zip([] {
                     test_workbook::Members m = test_workbook::WorkbookMembers({{"S", {}}});
                     m[0].second = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>1";
                     return m;
                 }()),
                 "S:1: a damaged Excel workbook (.xlsx), or a zip archive that is none; open it "
                 "in Excel and save it again"},
        Rejected{"WorkbookSharedStringThatIsNot", test_workbook::Zip([] {
                     test_workbook::Members m = test_workbook::WorkbookMembers({{"S", {}}});
                     m[0].second =
                         "<worksheet><sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData>"
                         "</worksheet>";
                     return m;
                 }()),
                 "S:1: a damaged Excel workbook (.xlsx), or a zip archive that is none; open it "
                 "in Excel and save it again"},
        Rejected{"WorkbookRowsBackwards", test_workbook::Zip([] {
                     test_workbook::Members m = test_workbook::WorkbookMembers({{"S", {}}});
                     m[0].second =
                         "<worksheet><sheetData><row r=\"5\"><c><v>123</v></c></row><row "
                         "r=\"3\"><c><v>456</v></c></row></sheetData></worksheet>";
                     return m;
                 }()),
                 "S:5: a damaged Excel workbook (.xlsx), or a zip archive that is none; open it "
                 "in Excel and save it again"},
        Rejected{"OldExcelWorkbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12),
                 " an Excel 97-2003 workbook (.xls), which is not read; open it in Excel and save "
                 "it as an Excel workbook (.xlsx), which is (File, Save As, \"Excel Workbook\")"},
        Rejected{"BidiOverrideEscaped",
                 "123\nab\xE2\x80\xAE"
                 "cd\n",
                 R"(2: no three-digit draw in "ab\u202Ecd")"},
        Rejected{"LongLineCut", "123\n" + std::string(100, 'a') + "\n",
                 "2: no three-digit draw in \"" + std::string(60, 'a') + "…\""},
        Rejected{"BadLastLineWithoutNewline", "123\n45", R"(2: no three-digit draw in "45")"},
        Rejected{"NulBytes", std::string("123\n1\0003\n", 9),
                 R"(2: no three-digit draw in "1\x003")"},
        Rejected{"LineLongerThanTheCap", "123\n" + std::string(5000, '7') + "\n",
                 "2: line longer than 4096 bytes: \"" + std::string(60, '7') + "…\""},
        Rejected{"TooLongWithoutNewline", std::string(4097, ' '),
                 "1: line longer than 4096 bytes: \"" + std::string(60, ' ') + "…\""},
        Rejected{"LineOneByteOverTheCap", "123\n" + std::string(4094, ' ') + "123\n",
                 "2: line longer than 4096 bytes: \"" + std::string(60, ' ') + "…\""},
        // A first line of full-width digits or a Chinese comma is a broken draw, not a header.
        Rejected{"FullWidthDigitsOnTheFirstLine", "１２３\n456\n789\n",
                 R"(1: no three-digit draw in "１２３")"},
        Rejected{"ChineseCommaOnTheFirstLine", "2024001，123\n2024002，456\n",
                 R"(1: no three-digit draw in "2024001，123")"},
        // Which column: never a guess.
        Rejected{"DrawAndTrialNumberWithoutHeader", "2024001,2024-01-01,123,456\n",
                 "1: more than one column could hold the draw: columns 3 (123), 4 (456); choose "
                 "one with --column NAME or --column N"},
        Rejected{"TwoUnnamedCandidates", "期号,甲,乙\n2024001,123,456\n",
                 "2: more than one column could hold the draw: columns 2 (甲: 123), 3 (乙: 456); "
                 "choose one with --column NAME or --column N"},
        Rejected{"DigitsBesideAThreeDigitField", "2024001,456,1,2,3\n",
                 "1: more than one column could hold the draw: columns 2 (456), 3-5 (123); "
                 "choose one with --column NAME or --column N"},
        Rejected{"HeaderNamesTwoDrawColumns", "期号,号码,开奖号码\n2024001,123,456\n",
                 "1: the header names more than one draw column: columns 2 (号码), 3 (开奖号码); "
                 "choose one with --column NAME or --column N"},
        Rejected{"NoSuchColumn", "issue,draw\n1,123\n",
                 R"(1: no column "number"; the columns are 1 (issue), 2 (draw))", "number"},
        Rejected{"ColumnNameWithoutHeader", "123\n456\n",
                 R"(1: --column "draw" names a column, but the file has no header line)", "draw"},
        Rejected{"NamedColumnWithoutDraw", "期号,开奖号码,试机号\n2024001,123,456\n2024002,,789\n",
                 R"(3: no three-digit draw in column 2 (开奖号码): "2024002,,789")"},
        Rejected{
            "UnclosedQuote", "issue,draw\n2024001,\"123\n",
            R"(2: a quoted field is not closed on its line, or text follows its closing quote: "2024001,\"123")"},
        Rejected{
            "TextAfterClosingQuote", "issue,draw\n2024001,\"12\"3\n",
            R"(2: a quoted field is not closed on its line, or text follows its closing quote: "2024001,\"12\"3")"},
        Rejected{"MoreThanThreeDigitFieldsWithoutHeader", "2024001 1 2 3\n2024002 1 2 3 4 5 6\n",
                 "2: more than three one-digit fields could hold the draw: columns 2, 3, 4, 5, 6, "
                 "7; name its three with --column N,N,N"},
        Rejected{"MoreThanThreeDigitFieldsUnderAHeader", "期号,a,b,c,d\n2024001,1,2,3,4\n",
                 "2: more than three one-digit fields could hold the draw: columns 2, 3, 4, 5; "
                 "name its three with --column N,N,N"},
        Rejected{
            "DigitColumnsWithOneEmpty", "期号,百位,十位,个位\n2024001,1,2,3\n2024002,1,,3\n",
            R"(3: no draw of one digit a column in columns 2, 3, 4 (百位 十位 个位): "2024002,1,,3")"},
        Rejected{"HeaderNamesTheDrawAndItsDigits",
                 "期号,开奖号码,百位,十位,个位\n2024001,123,1,2,3\n",
                 "1: the header names more than one draw column: columns 2 (开奖号码), 3, 4, 5 "
                 "(百位 十位 个位); choose one with --column NAME or --column N"},
        Rejected{
            "ColumnOptionOfTwo", "2024001,1,2,3\n",
            R"(1: --column takes one column, or the three columns of a draw written one digit a column: "2,3")",
            "2,3"},
        Rejected{"OneOfThreeColumnsUnknown", "期号,百位,十位,个位\n2024001,1,2,3\n",
                 R"(1: no column "千位"; the columns are 1 (期号), 2 (百位), 3 (十位), 4 (个位))",
                 "千位,十位,个位"},
        // One draw written with two separators is no draw.
        Rejected{"MixedSeparatorsInADraw", "期号,开奖号码\n2024001,1 2 3\n2024002,1 2-3\n",
                 R"(3: no three-digit draw in column 2 (开奖号码): "2024002,1 2-3")"},
        Rejected{"MixedSeparatorsInAQuotedDraw", "2024001,\"1 2,3\"\n",
                 R"(1: no three-digit draw in "2024001,\"1 2,3\"")"},
        // The same issue with two draws: one of them is wrong, and nobody can tell which.
        Rejected{"SameIssueTwoDraws", "期号,开奖号码\n2024001,123\n2024002,456\n2024002,789\n",
                 "4: issue 2024002 is here with the draw 789, but on line 3 with 456; correct "
                 "the wrong one"},
        // A footer between draws is a bad line, refused where it stands.
        Rejected{"FooterBetweenDraws", "期号,开奖号码\n2024001,123\n合计,1期\n2024002,456\n",
                 R"(3: no three-digit draw in column 2 (开奖号码): "合计,1期")"},
        Rejected{"TitleWithColumnOfNoSuchName", "标题\n期号,开奖号码\n2024001,123\n",
                 R"(2: no column "号"; the columns are 1 (期号), 2 (开奖号码))", "号"},
        // Order: a break is refused where it happens.
        Rejected{"IssueOrderBroken", "2024001,123\n2024002,456\n2024004,789\n2024003,012\n",
                 "4: out of order: 2024003 follows 2024004, but the lines before run oldest "
                 "first; sort the file, or give its order with --oldest-first or --newest-first"},
        Rejected{"DateOrderBrokenNewestFirst",
                 "date,draw\n2024-01-05,123\n2024-01-04,456\n2024-01-06,789\n",
                 "4: out of order: 2024-01-06 follows 2024-01-04, but the lines before run newest "
                 "first; sort the file, or give its order with --oldest-first or --newest-first"}),
    [](const testing::TestParamInfo<Rejected>& rejected) { return rejected.param.name; });

TEST(HistoryFile, MissingFileAndDirectoryAreNamed) {
    EXPECT_EQ(AnalyseMessage("/nonexistent/history.csv"),
              "/nonexistent/history.csv: cannot open: no such file or folder");
    const std::string directory = std::filesystem::temp_directory_path().string();
    // Where the C library opens a folder at all (Linux's does, Windows' does not), the folder
    // fails on its first read; the command and the window refuse it already when they open it
    // (AnalysePath, tested with the command on both systems).
    if (std::FILE* folder = std::fopen(directory.c_str(), "rb"); folder != nullptr) {
        std::fclose(folder);
        EXPECT_EQ(OpenedFileMessage(directory),
                  directory + ": cannot read: it is a folder, not a file");
    }
}

// Both sides of the wording, "1 draw" and "2 draws". The second text has three lines, yet counts
// two draws, because the header is not one.
TEST(HistoryFile, TooFewDraws) {
    const TempFile one("123\n");
    EXPECT_EQ(AnalyseMessage(one.path()), one.path() + ": 1 draw; a backtest needs at least three");
    const TempFile two("issue,draw\n1,123\n2,456\n");
    EXPECT_EQ(AnalyseMessage(two.path()),
              two.path() + ": 2 draws; a backtest needs at least three");
}

// Pieces may end anywhere: in a line end, a CR LF, a byte-order mark, or a character of two,
// three or four bytes.
TEST(HistoryReader, SameDrawsHoweverThePiecesAreCut) {
    // Each entry must hold the draws 123, 456 and 789 and a header that names the draw column,
    // since one set of checks serves them all. The first also ends without a newline and mixes
    // separators; the others bring characters of several bytes in UTF-8, GBK and both byte orders
    // of UTF-16, so that cuts fall inside them.
    std::vector<std::string> histories = {
        "\xEF\xBB\xBFissue,draw\r\n1,123\r\n\r\n# x\r\n2,\"456\"\r\n3;789",
        "期号,开奖号码\n1,123\n# 说明 😀\n2,456\n3,789\n",
        // 期号,开奖号码 and a comment in two-byte characters.
        "\xC6\xDA\xBA\xC5,\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\n1,123\n# "
        "\xCB\xB5\xC3\xF7\n2,456\n3,789",
        Utf16(u"期号\t开奖号码\r\n1\t123\r\n# 😀\r\n2\t456\r\n3\t789\r\n", true),
        Utf16(u"期号\t开奖号码\r\n1\t123\r\n# 😀\r\n2\t456\r\n3\t789\r\n", false),
    };
    // The same with a comment of À, one of GB18030's four-byte characters, where the system
    // reads them.
    if (Gb18030FourByteCharacters())
        histories.push_back(
            "\xC6\xDA\xBA\xC5,\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\n1,123\n# "
            "\x81\x30\x86\x30\n2,456\n3,789");
    for (const std::string& history : histories) {
        // Sizes run from single bytes up to the whole text in one piece, so every place in the
        // text is a cut at least once, at size 1 at the latest.
        for (std::size_t piece = 1; piece <= history.size(); ++piece) {
            // New draws and a new reader for each size, because a reader keeps its state from
            // piece to piece and is done after Finish.
            std::vector<Draw> draws;
            HistoryReader reader([&](const backtest::DrawLine& d) { draws.push_back(d.draw); });
            // The last piece may be shorter: substr stops at the end of the text. With 10 bytes in
            // pieces of 4 the reader gets 4, 4 and 2.
            for (std::size_t at = 0; at < history.size(); at += piece)
                ASSERT_TRUE(reader.Feed(std::string_view(history).substr(at, piece)))
                    << backtest::FormatProblem(*reader.Error());
            // An assertion, because the checks below dereference Column(), which they may do only
            // for a text that was read to its end.
            ASSERT_TRUE(reader.Finish()) << backtest::FormatProblem(*reader.Error());
            EXPECT_EQ(Joined(draws), "123 456 789 ") << "pieces of " << piece;
            // The search runs over the raw bytes, so only the entry with the English header
            // matches. The others expect the name in UTF-8, whatever encoding the text came in:
            // the reader converts header names before it gives them out.
            EXPECT_EQ(reader.Column()->name,
                      history.find("issue") != std::string::npos ? "draw" : "开奖号码");
        }
    }
}

// What the reader gives for a history fed in pieces of `piece` bytes: each draw's line, issue
// number, date and digits, then the problem it stopped with, if any. `inRuns`: the draws handed
// over in runs, as the analysis takes them, else one at a time.
std::string ReadInPieces(std::string_view text, std::size_t piece, const std::string& column,
                         bool inRuns) {
    std::string out;
    const auto take = [&](const backtest::DrawLine& d) {
        out += std::to_string(d.line) + ":" + d.issue + ":" + std::to_string(d.date) + ":" +
               std::string(backtest::DrawText(d.draw)) + " ";
        // The value the reader gives the issue number must be the one its digits write.
        if (d.issueNumber != (d.issue.empty() ? 0 : std::stoull(d.issue)))
            out += "(value " + std::to_string(d.issueNumber) + ") ";
    };
    HistoryReader reader = inRuns ? HistoryReader(
                                        [&](std::span<const backtest::DrawLine> draws) {
                                            for (const backtest::DrawLine& d : draws)
                                                take(d);
                                        },
                                        column)
                                  : HistoryReader(take, column);
    bool ok = true;
    for (std::size_t at = 0; ok && at < text.size(); at += piece)
        ok = reader.Feed(text.substr(at, piece));
    if (!ok || !reader.Finish())
        out += backtest::FormatProblem(*reader.Error());
    return out;
}

// A line that comes whole in a piece is read a shorter way than one whose end comes in a later
// piece; byte by byte, every line goes the long way. Both give the same lines, issue numbers,
// dates and draws, and stop with the same problem.
TEST(HistoryReader, LinesReadWholeOrByteByByteAgree) {
    struct Case {
        const char* text;
        const char* expected;
        std::string column = {};
    };
    const std::vector<Case> cases = {
        {"issue,date,draw\r\n2024001,2024-01-01,000\r\n2024002 , 2024-01-02 ,123\r\n"
         "2024003,2024/1/3, 456 ,\r\n2024004 ;2024.01.04 ;789;;\r\n",
         "2:2024001:20240101:000 3:2024002:20240102:123 4:2024003:20240103:456 "
         "5:2024004:20240104:789 "},
        {"期号,开奖日期,开奖号码\n=\"2024001\",\"2024-01-02\",\"1 2 3\"\n"
         "2024002,2024年1月3日,\"=\"\"456\"\"\"\n2024003,\"2024-01-04 周四\",\"7,8,9\"\n",
         "2:2024001:20240102:123 3:2024002:20240103:456 4:2024003:20240104:789 "},
        {"issue draw\n2024001   123\n2024002 456\n2024003\t9 789\n",
         "2:2024001:0:123 3:2024002:0:456 4::0:789 "},
        {"百位,十位,个位,期号\n1,2,3,2024001\n4,5,6,2024002\n", "2:2024001:0:123 3:2024002:0:456 "},
        {"a,b,c\n2024001,111,123\n2024002,222,456\n", "2:2024001:0:123 3:2024002:0:456 ", "3"},
        // Lines that end at the last bytes of the 32 a short line is read in, and one byte
        // past them (with and without CR), one with more fields than it takes, and blanks as
        // separators: trailing, doubled.
        {"issue,date,draw,sum\n2024001,2024-01-01,123,6,7,8,9\n"
         "2024002,2024-01-02,456,15,7,8,9\r\n2024003,2024-01-03,789,24,7,89\r\n"
         "2024004,2024-01-04,012,3,7,8,90\n2024005,,345,,,,,,,,,,,,,,,,,,\n",
         "2:2024001:20240101:123 3:2024002:20240102:456 4:2024003:20240103:789 "
         "5:2024004:20240104:012 6:2024005:0:345 "},
        {"issue draw\n2024001 123 \n2024002  456\n2024003 789\r\n",
         "2:2024001:0:123 3:2024002:0:456 4:2024003:0:789 "},
        {"draw,issue\r\n123,2024001\r\n456,2024002\r\n789,2024003\r\n012,2024004\r\n",
         "2:2024001:0:123 3:2024002:0:456 4:2024003:0:789 5:2024004:0:012 "},
        {"issue,draw\n2024001,123\n\n# note\n   \n 2024002,456\n2024003,789\n合计,2\n",
         "2:2024001:0:123 6:2024002:0:456 7:2024003:0:789 "},
        {"issue,draw\n2024001,123\n合计,3\n2024002,456\n",
         "2:2024001:0:123 :3: no three-digit draw in column 2 (draw): \"合计,3\""},
        {"issue,draw\n2024001,123\n2024002,45\n",
         "2:2024001:0:123 :3: no three-digit draw in column 2 (draw): \"2024002,45\""},
        {"issue,draw\n2024001,123\n2024002,\"456\n",
         "2:2024001:0:123 :3: a quoted field is not closed on its line, or text follows its "
         "closing "
         "quote: \"2024002,\\\"456\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string whole =
            ReadInPieces(c.text, std::string_view(c.text).size(), c.column, true);
        EXPECT_EQ(whole, c.expected);
        EXPECT_EQ(ReadInPieces(c.text, 1, c.column, false), whole);
    }
    // More draws than a run holds, short lines and long ones, then a line that stops the reading.
    std::string history = "issue,draw\n";
    std::string expected;
    const std::size_t draws = 3 * HistoryReader::kDrawsPerCall + 5;
    for (std::size_t i = 0; i < draws; ++i) {
        const std::string issue = std::to_string(2024000 + i);
        const std::string draw = std::to_string(100 + i % 900);
        history += issue + (i % 7 == 0 ? std::string(40, ' ') : "") + "," + draw + "\n";
        expected += std::to_string(i + 2) + ":" + issue + ":0:" + draw + " ";
    }
    history += "2024999,45\n";
    expected += ":" + std::to_string(draws + 2) +
                ": no three-digit draw in column 2 (draw): " + "\"2024999,45\"";
    const std::string whole = ReadInPieces(history, history.size(), "", true);
    EXPECT_EQ(whole, expected);
    EXPECT_EQ(ReadInPieces(history, 1, "", false), whole);
    EXPECT_EQ(ReadInPieces(history, 4096, "", true), whole);
}

// A line with digits and separators where the one before had them is read from the places that
// one had its draw and issue number in, and the issue number's value from the one before's.
// Lines that only nearly have that shape, or whose issue number only nearly follows, must be
// read as any other: each is set among lines of one shape, and read whole, in pieces and byte
// by byte.
TEST(HistoryReader, LinesOfOneShapeAndTheirNearMisses) {
    struct Case {
        const char* header;
        std::string (*line)(int issue, int draw);
        std::vector<std::string> oddOnes;  // each between two runs of lines of the shape
        std::string column = {};
    };
    static const auto three = [](int draw) { return std::to_string(100 + draw % 900); };
    const std::vector<Case> cases = {
        {"issue,draw",
         [](int issue, int draw) { return std::to_string(1000000000 + issue) + "," + three(draw); },
         {"1000000x01,123", "1000009999,12x", "2000000012,123", "00000012,123\n00000013,456",
          "1000000012x123", "2000000002;123", "2000000003,123,", "2000000004,123 ",
          "20000000005,123", "2000000006,1234", "2000000007,\"123\"", "2000000008\t,123",
          "3000000009,123\r", "3000000019,123x", "3000000029,123", "3000000030,123"}},
        {"issue,draw\r",
         [](int issue, int draw) {
             return std::to_string(2024000 + issue) + "," + three(draw) + "\r";
         },
         {"2024500,123x", "2024501,123", "2024502,1234\r", "2024509,12\r3", "2024510,123\r"}},
        {"draw issue",
         [](int issue, int draw) { return three(draw) + " " + std::to_string(10000000 + issue); },
         {"123 1000o009", "123  10000010", "123 10000019 ", "123 99999999", "123 100000000"}},
        {"期号,百位,十位,个位",
         [](int issue, int draw) {
             const std::string d = three(draw);
             return std::to_string(100000 + issue) + "," + d[0] + "," + d[1] + "," + d[2];
         },
         {"100900,1,2,34", "100901,1,2,3", "100902,1,2,3,4", "100903,12,3,4"}},
        {"date,draw",
         [](int issue, int draw) {
             return "2024-01-" + std::to_string(10 + issue) + "," + three(draw);
         },
         {"2024-01-32,123", "2024-01-3x,123", "2024.01.31,123"}},
        {"no,x,draw",
         [](int issue, int draw) {
             return std::to_string(issue) + "," + std::to_string(issue % 10) + "," + three(draw);
         },
         {"1000,1,123", "1001,1,2024-01-05"},
         "3"},
    };
    for (const Case& c : cases) {
        for (const std::string& odd : c.oddOnes) {
            std::string history = std::string(c.header) + "\n";
            for (int issue = 0; issue < 25; ++issue)
                history += (issue == 12 ? odd : c.line(issue, issue * 37)) + "\n";
            SCOPED_TRACE(history);
            const std::string byteByByte = ReadInPieces(history, 1, c.column, false);
            EXPECT_EQ(byteByByte.find("(value"), std::string::npos);
            EXPECT_EQ(ReadInPieces(history, history.size(), c.column, true), byteByByte);
            for (const std::size_t piece : {64u, 100u, 4096u})
                EXPECT_EQ(ReadInPieces(history, piece, c.column, true), byteByByte) << piece;
        }
    }
}

// The encoding is told by the first bytes that are not ASCII, however far into the file.
TEST(HistoryReader, GbkAfterALongStretchOfAscii) {
    std::vector<Draw> draws;
    HistoryReader reader([&](const backtest::DrawLine& d) { draws.push_back(d.draw); });
    // 5000 lines of four bytes put 20,000 bytes of plain ASCII before the first byte that can tell
    // GBK from UTF-8. The telling bytes stand in a comment, so even a line that gives no draw has
    // to settle the encoding.
    const std::string history =
        Repeated("123\n", 5000) + "# \xCA\xD4\xBB\xFA\xBA\xC5\n456\n";  // 试机号
    ASSERT_TRUE(reader.Feed(history) && reader.Finish())
        << backtest::FormatProblem(*reader.Error());
    // The 5000 repeated draws and the 456 after the comment; none is lost or read twice when the
    // encoding becomes known.
    EXPECT_EQ(draws.size(), 5001u);
    // Compares the characters, not the pointers. Text in GBK is reported under the name GB18030,
    // which contains it.
    EXPECT_STREQ(reader.Encoding(), "GB18030");
}

// The input has no newline at all, so the reader cannot wait for the end of the line before it
// refuses it.
TEST(HistoryReader, KeepsNoMoreThanTheCapOfAnEndlessLine) {
    HistoryReader reader([](const backtest::DrawLine&) {});
    // 1,048,576 digits in a single piece, 256 times the cap of 4096 bytes.
    const std::string megabyte(1 << 20, '1');
    EXPECT_FALSE(reader.Feed(megabyte));
    EXPECT_FALSE(reader.Feed(megabyte));  // ignored once stopped
    // Stops the test here if there is no problem, since the next two lines dereference it.
    ASSERT_TRUE(reader.Error());
    EXPECT_EQ(reader.Error()->kind, backtest::ProblemKind::kTooLong);
    // Still the first line: the second piece neither moved the count on nor replaced the problem.
    EXPECT_EQ(reader.Error()->line, 1u);
}

// The dates exports write, with the same mark after the year and the month (or 年 and 月), and
// what only looks like one.
TEST(ParseDate, FormsExportsWrite) {
    const std::vector<std::pair<std::string_view, int>> cases = {
        {"2024-01-31", 20240131},
        {"2024/1/5", 20240105},
        {"2024.01.05", 20240105},
        {"2024年1月5日", 20240105},
        {"2024年12月31日 周二", 20241231},
        {"2024-01-05 20:30", 20240105},
        {"2024-1-5x", 20240105},
        {"2024-01/05", 0},
        {"2024年1-5", 0},
        {"2024-13-01", 0},
        {"2024-12-32", 0},
        {"2024-00-10", 0},
        {"1899-12-31", 0},
        {"2024-01-051", 0},
        {"2024-001-05", 0},
        {"2024-01-", 0},
        {"2024-", 0},
        {"20240105", 0},
        {"2024\xE5\x01\x02-1-5", 0},
    };
    for (const auto& [field, date] : cases)
        EXPECT_EQ(backtest::ParseDate(field), date) << field;
}

// The limit counts characters and not bytes. 一二三四 takes twelve bytes in UTF-8, and a limit of 2
// keeps the first six, so no character is cut in half. The bytes C2 85 are one character, U+0085,
// and are escaped as one, not as two bytes.
TEST(QuoteLine, KeepsChineseAndCutsByCharacters) {
    EXPECT_EQ(backtest::QuoteLine("期号,日期"), "\"期号,日期\"");
    EXPECT_EQ(backtest::QuoteLine("一二三四", 2), "\"一二…\"");
    EXPECT_EQ(backtest::QuoteLine("\xC2\x85"), "\"\\u0085\"");  // C1 control NEL
}

// A workbook can be read only from its file: given as a stream, it is refused as one.
TEST(Histories, WorkbookOnAStreamIsRefusedAsOne) {
    std::istringstream in(test_workbook::Workbook({{"S", {{"123"}, {"456"}, {"789"}}}}));
    const backtest::AnalysisResult result =
        backtest::AnalyseStream(in, "(standard input)", backtest::AnalysisOptions());
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(backtest::FormatProblem(*result.problem),
              "(standard input): an Excel workbook (.xlsx) or another zip archive on standard "
              "input, where only text is read; give the workbook's file name instead");
}

}  // namespace
