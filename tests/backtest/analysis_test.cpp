// The whole analysis of real-export shapes: which column and order each gives, what the JSON
// says, and the permutation test, the years, progress and cancelling.
#include "backtest/analysis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backtest/mersenne_twister.h"
#include "backtest/open_history.h"
#include "backtest/report_json.h"
#include "steered_history.h"
#include "utf16_text.h"
#include "workbook_writer.h"

namespace {

// What seed 1 gives for the first history of the shuffle tests: at least as extreme per kind.
constexpr std::array<std::uint64_t, backtest::kKindCount> kSeedOneCounts{194, 0, 191, 198, 200};

using backtest::AnalysisOptions;
using backtest::AnalysisResult;
using backtest::ColumnChoice;
using backtest::HistoryRead;
using backtest::Order;

// A text read as a stream; a workbook (its zip's first bytes) from a file, as the command
// reads one.
AnalysisResult Analyse(const std::string& text, const AnalysisOptions& options = {}) {
    // Choosing by content lets the table below hold workbooks and plain text side by side, with no
    // flag to say which is which.
    if (text.starts_with("PK\x03\x04")) {
        // The process id keeps test processes that run at the same time from writing over each
        // other's workbook; within one process the calls follow one another and reuse the name.
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("export-" + std::to_string(::getpid()) + ".xlsx");
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so AnalysePath finds it complete; a named stream would still be open
        // here.
        std::ofstream(path, std::ios::binary) << text;
        AnalysisResult result =
            backtest::AnalysePath(QString::fromStdString(path.string()), options);
        // The result is held in a variable so that the file can be removed between the reading and
        // the return.
        std::filesystem::remove(path);
        return result;
    }
    std::istringstream in(text);
    // The name given here is the one problems carry in front of the line number, as in "h.csv:1:"
    // in the ByYear test.
    return backtest::AnalyseStream(in, "h.csv", options);
}

// A space follows each draw, the last one too, so an expected text has to end in a space: "123 789
// 345 ". No draws give an empty text.
std::string Joined(const std::vector<backtest::Draw>& draws) {
    std::string text;
    for (const backtest::Draw& d : draws)
        text += std::string(backtest::DrawText(d)) + " ";
    return text;
}

// One row of the table: a file's text, the options it is read with and what the reading must find.
// The rows fill it by position, so a new field belongs at the end with a default, or every row has
// to change.
struct Export {
    // Also the last part of the test's name, so it must be unique among the rows and hold just
    // letters and digits.
    const char* name;
    std::string text;
    AnalysisOptions options;
    const char* draws;  // as scored, oldest first
    // Counted from 1, as in the column option; more than one where the digits stand in columns of
    // their own, in the order they are joined to a draw.
    std::vector<std::size_t> columns;
    ColumnChoice::Source columnSource;
    const char* columnName;
    Order order;
    HistoryRead::OrderSource orderSource;
    const char* notes = "";  // as Notes gives them
};

// What the reading noticed besides the draws: repeats and missing issue numbers.
std::string Notes(const HistoryRead& read) {
    // UTF-8 is the unmarked case, so that a plain row can leave its notes empty; another encoding
    // comes first, as in "GB18030; ".
    std::string out = read.encoding == "UTF-8" ? "" : read.encoding + "; ";
    if (read.skippedCount > 0) {
        // The count and the list are separate fields, and both go into the text: a count that
        // disagrees with its list fails the comparison too.
        out += "skipped " + std::to_string(read.skippedCount) + ":";
        for (const backtest::SkippedLine& s : read.skipped)
            out += " " + std::to_string(s.line) + " " + s.text;
        out += "; ";
    }
    if (read.repeatCount > 0) {
        out += "repeats " + std::to_string(read.repeatCount) + ":";
        for (const HistoryRead::Repeat& r : read.repeats)
            out += " " + r.issue + "@" + std::to_string(r.line) + "=" + std::to_string(r.firstLine);
        out += "; ";
    }
    if (read.missingIssues > 0) {
        // The issues are listed in the order the reading found them, which for a file with the
        // newest first is downwards: 2024008 before 2024007.
        out += "missing " + std::to_string(read.missingIssues) + ":";
        for (const std::string& issue : read.firstMissing)
            out += " " + issue;
        out += "; ";
    }
    return out;
}

// GoogleTest finds this by the argument's type and prints the row's name when a test fails;
// without it the row would be printed as raw bytes.
void PrintTo(const Export& e, std::ostream* out) {
    *out << e.name;
}

// Names the plain case in the table, where a bare pair of braces would say little among so many
// fields.
AnalysisOptions Defaults() {
    return AnalysisOptions();
}

// The text may be a header's name, a column's number or three numbers with commas between them, as
// "乙", "3" and "2,3,4" in the rows below.
AnalysisOptions Column(const char* column) {
    AnalysisOptions options;
    options.column = column;
    return options;
}

// Gives the order instead of leaving it to be found from issue numbers or dates; the rows that use
// it expect kByOption as the source.
AnalysisOptions Ordered(Order order) {
    AnalysisOptions options;
    options.order = order;
    return options;
}

// Header names in GB18030 (GBK), as Excel's "CSV" on Chinese Windows writes them.
const std::string kGbIssue = "\xC6\xDA\xBA\xC5";                 // 期号
const std::string kGbDate = "\xBF\xAA\xBD\xB1\xC8\xD5\xC6\xDA";  // 开奖日期
const std::string kGbDraw = "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";  // 开奖号码
// Three header fields in one string, their commas included, so a row that uses it gains three
// columns: after one issue column they are 2, 3 and 4.
const std::string kGbDigits =
    "\xB0\xD9\xCE\xBB,\xCA\xAE\xCE\xBB,\xB8\xF6\xCE\xBB";  // 百位,十位,个位
const std::string kGbTrial = "\xCA\xD4\xBB\xFA\xBA\xC5";   // 试机号

// Adds nothing to its base; it is there to carry the row as the test's parameter.
class ExportShapes : public testing::TestWithParam<Export> {};

TEST_P(ExportShapes, GiveTheirColumnAndOrder) {
    const Export& e = GetParam();
    AnalysisOptions options = e.options;
    // The draws have to be kept for the comparison below. It also means that these rows are read
    // line by line and not in runs; RunsOfFollowingIssuesReadAsLineByLine compares the two ways.
    options.keepDraws = true;
    const AnalysisResult r = Analyse(e.text, options);
    // Stops the test here, as the fields below mean little after a problem. The message is
    // evaluated just on failure, when there is a problem to dereference.
    ASSERT_EQ(r.problem, std::nullopt) << backtest::FormatProblem(*r.problem);
    EXPECT_EQ(r.status, AnalysisResult::Status::kDone);
    // The draws come out oldest first whatever the file's order, so a file and its reversed copy
    // expect the same text here and differ in the order found.
    EXPECT_EQ(Joined(r.draws), e.draws);
    EXPECT_EQ(r.read.column.columns, e.columns);
    EXPECT_EQ(r.read.column.source, e.columnSource);
    EXPECT_EQ(r.read.column.name, e.columnName);
    EXPECT_EQ(r.read.order, e.order);
    EXPECT_EQ(r.read.orderSource, e.orderSource);
    EXPECT_EQ(Notes(r.read), e.notes);
    // The draws counted in the summary are those kept, so a repeated line must be missing from
    // both.
    EXPECT_EQ(r.summary.draws, r.draws.size());
}

// Short names for the values the rows repeat, so that a row stays readable as a column of
// expectations.
constexpr auto kOption = ColumnChoice::Source::kOption;
constexpr auto kHeader = ColumnChoice::Source::kHeader;
constexpr auto kOnly = ColumnChoice::Source::kOnlyCandidate;
constexpr auto kOldest = Order::kOldestFirst;
constexpr auto kNewest = Order::kNewestFirst;
constexpr auto kByIssue = HistoryRead::OrderSource::kIssue;
constexpr auto kByDate = HistoryRead::OrderSource::kDate;
constexpr auto kByOption = HistoryRead::OrderSource::kOption;
constexpr auto kAssumed = HistoryRead::OrderSource::kAssumed;

// Each row becomes one test. After the name, text and options come the draws, the columns, how
// they were chosen, their header, the order, how it was found and, where there is something to
// note, the notes. The rows cover header names, digit columns, options, order by issue or date,
// titles and footers, repeats, gaps and encodings.
INSTANTIATE_TEST_SUITE_P(
    Exports, ExportShapes,
    testing::Values(
        Export{"ChineseIssueDateDrawTrial",
               "期号,开奖日期,开奖号码,试机号\n2024001,2024-01-01,123,456\n"
               "2024002,2024-01-02,789,012\n2024003,2024-01-03,345,678\n",
               Defaults(),
               "123 789 345 ",
               {3},
               kHeader,
               "开奖号码",
               kOldest,
               kByIssue},
        Export{"ChineseNewestFirstByIssue",
               "期号,开奖日期,开奖号码,试机号\n2024003,2024-01-03(三),345,678\n"
               "2024002,2024-01-02(二),789,012\n2024001,2024-01-01(一),123,456\n",
               Defaults(),
               "123 789 345 ",
               {3},
               kHeader,
               "开奖号码",
               kNewest,
               kByIssue},
        Export{"EnglishNewestFirstByDate",
               "Date,Winning Numbers,Trial Number\n2024/01/03,345,678\n2024/01/02,789,012\n"
               "2024/01/01,123,456\n",
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "Winning Numbers",
               kNewest,
               kByDate},
        Export{"ChineseDatesInWords",
               "开奖日期\t开奖号\n2024年1月3日\t345\n2024年1月2日\t789\n2024年1月1日\t123\n",
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号",
               kNewest,
               kByDate},
        // Workbooks ("#" a number cell, else an inline string): the same rules as their text.
        Export{"WorkbookIssueNumbersAndDrawText",
               test_workbook::Workbook({{"历史",
                                         {{"期号", "开奖号码", "试机号"},
                                          {"#2024003", "345", "#678"},
                                          {"#2024002", "789", "012"},
                                          {"#2024001", "123", "#456"}}}}),
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kNewest,
               kByIssue},
        Export{"WorkbookDigitColumnsAsNumbersStored",
               test_workbook::Workbook({{"S",
                                         {{"序号", "期号", "百位", "十位", "个位", "试机号"},
                                          {"#1", "#2024001", "#1", "#2", "#3", "#456"},
                                          {"#2", "#2024002", "#7", "#8", "#9", "#12"},
                                          {"#3", "#2024003", "#3", "#4", "#5", "#678"}}}},
                                       false),
               Defaults(),
               "123 789 345 ",
               {3, 4, 5},
               kHeader,
               "百位 十位 个位",
               kOldest,
               kByIssue},
        Export{"WorkbookTitleAndFooterRows",
               test_workbook::Workbook({{"S",
                                         {{"福彩3D开奖"},
                                          {"期号", "开奖号码"},
                                          {"#2024001", "123"},
                                          {"#2024002", "789"},
                                          {"#2024003", "345"},
                                          {"合计", "3期"}}}}),
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kOldest,
               kByIssue,
               "skipped 2: 1 \"福彩3D开奖,\" 6 \"合计,3期\"; "},
        Export{"SeparateDigitColumns",
               "期号,开奖日期,百位,十位,个位\n2024001,2024-01-01,1,2,3\n"
               "2024002,2024-01-02,7,8,9\n2024003,2024-01-03,3,4,5\n",
               Defaults(),
               "123 789 345 ",
               {3, 4, 5},
               kHeader,
               "百位 十位 个位",
               kOldest,
               kByIssue},
        Export{"QuotedFieldsWithCommas",
               "\"issue\",\"note\",\"draw\"\n\"2024001\",\"a, b\",\"123\"\n"
               "\"2024002\",\"c, \"\"d\"\"\",\"789\"\n\"2024003\",\"\",\"345\"\n",
               Defaults(),
               "123 789 345 ",
               {3},
               kHeader,
               "draw",
               kOldest,
               kByIssue},
        Export{"DrawByColumnName",
               "期号,甲,乙\n2024001,111,123\n2024002,222,789\n2024003,333,345\n",
               Column("乙"),
               "123 789 345 ",
               {3},
               kOption,
               "乙",
               kOldest,
               kByIssue},
        Export{"DrawByColumnNumberWithoutHeader",
               "2024001,111,123\n2024002,222,789\n2024003,333,345\n",
               Column("3"),
               "123 789 345 ",
               {3},
               kOption,
               "",
               kOldest,
               kByIssue},
        Export{"BareDrawsAssumedOldestFirst",
               "123\n789\n345\n",
               Defaults(),
               "123 789 345 ",
               {1},
               kOnly,
               "",
               kOldest,
               kAssumed},
        Export{"NewestFirstOption",
               "123\n789\n345\n",
               Ordered(kNewest),
               "345 789 123 ",
               {1},
               kOnly,
               "",
               kNewest,
               kByOption},
        // The option wins over the lines: here it says the dates are not to be trusted.
        Export{"OldestFirstOptionOverDates",
               "date,draw\n2024-01-03,345\n2024-01-02,789\n2024-01-09,123\n",
               Ordered(kOldest),
               "345 789 123 ",
               {2},
               kHeader,
               "draw",
               kOldest,
               kByOption},
        // A row number is no issue number, wherever the issue number stands.
        Export{"RowNumberThenIssueNewestFirst",
               "序号,期号,开奖号码\n1,2024003,345\n2,2024002,789\n3,2024001,123\n",
               Defaults(),
               "123 789 345 ",
               {3},
               kHeader,
               "开奖号码",
               kNewest,
               kByIssue},
        Export{"IssueInTheLastColumn",
               "序号,开奖号码,试机号,期号\n10001,345,111,2024003\n10002,789,222,2024002\n"
               "10003,123,333,2024001\n",
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kNewest,
               kByIssue},
        // Without an issue number the dates tell, written with dots too.
        Export{"RowNumberAndDottedDates",
               "序号,开奖日期,开奖号码\n10001,2024.01.03,345\n10002,2024.01.02,789\n"
               "10003,2024.01.01,123\n",
               Defaults(),
               "123 789 345 ",
               {3},
               kHeader,
               "开奖号码",
               kNewest,
               kByDate},
        // Issue numbers are numbers: 100000 follows 99999.
        Export{"IssueNumberGrowsADigit",
               "99998,123\n99999,789\n100000,345\n100001,012\n",
               Defaults(),
               "123 789 345 012 ",
               {2},
               kOnly,
               "",
               kOldest,
               kByIssue},
        Export{"IssueNumberGrowsADigitNewestFirst",
               "100001,012\n100000,345\n99999,789\n99998,123\n",
               Defaults(),
               "123 789 345 012 ",
               {2},
               kOnly,
               "",
               kNewest,
               kByIssue},
        Export{"DigitColumnsBeforeTrialDigits",
               "期号,百位,十位,个位,试机号百位,试机号十位,试机号个位\n2024003,3,4,5,0,0,1\n"
               "2024002,7,8,9,0,0,2\n2024001,1,2,3,0,0,3\n",
               Defaults(),
               "123 789 345 ",
               {2, 3, 4},
               kHeader,
               "百位 十位 个位",
               kNewest,
               kByIssue},
        Export{"ThreeDigitColumnsByOption",
               "2024001 1 2 3 0 0 1\n2024002 7 8 9 0 0 2\n2024003 3 4 5 0 0 3\n",
               Column("2,3,4"),
               "123 789 345 ",
               {2, 3, 4},
               kOption,
               "",
               kOldest,
               kByIssue},
        // A line given twice counts once and is named; a gap is counted, not refused.
        Export{"RepeatedLinesCountOnce",
               "期号,开奖号码\n2024001,123\n2024002,789\n2024002,789\n2024002,789\n"
               "2024003,345\n",
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kOldest,
               kByIssue,
               "repeats 2: 2024002@4=3 2024002@5=3; "},
        Export{"MissingIssuesCounted",
               "期号,开奖号码\n2024009,345\n2024004,789\n2024003,123\n2025001,111\n",
               Ordered(kNewest),
               "111 123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kNewest,
               kByOption,
               "missing 4: 2024008 2024007 2024006 2024005; "},
        // Titles above the header and footers below the draws are left out, and named.
        Export{"TitlesAndFooters",
               "福彩3D历史开奖数据\n2024年,全年\n期号,开奖日期,开奖号码,试机号\n"
               "2024003,2024-01-03,345,678\n2024002,2024-01-02,789,012\n"
               "2024001,2024-01-01,123,456\n\n合计,3期\n数据来源：中彩网\n共3期\n",
               Defaults(),
               "123 789 345 ",
               {3},
               kHeader,
               "开奖号码",
               kNewest,
               kByIssue,
               "skipped 5: 1 \"福彩3D历史开奖数据\" 2 \"2024年,全年\" 8 \"合计,3期\" 9 "
               "\"数据来源：中彩网\" 10 \"共3期\"; "},
        Export{"TitleAboveDigitColumnsInGbk",
               "\xB8\xA3\xB2\xCA"
               "3D\n" +
                   kGbIssue + "," + kGbDigits +  // 福彩3D
                   "\n2024001,1,2,3\n2024002,7,8,9\n2024003,3,4,5\n",
               Defaults(),
               "123 789 345 ",
               {2, 3, 4},
               kHeader,
               "百位 十位 个位",
               kOldest,
               kByIssue,
               "GB18030; skipped 1: 1 \"福彩3D\"; "},
        // Each encoding a user's export comes in.
        Export{"GbkDigitColumnsBeforeTrialNumber",
               kGbIssue + "," + kGbDate + "," + kGbDigits + "," + kGbTrial +
                   "\n2024003,2024-01-03,3,4,5,678\n2024002,2024-01-02,7,8,9,012\n"
                   "2024001,2024-01-01,1,2,3,456\n",
               Defaults(),
               "123 789 345 ",
               {3, 4, 5},
               kHeader,
               "百位 十位 个位",
               kNewest,
               kByIssue,
               "GB18030; "},
        Export{"GbkDrawBeforeTrialNumber",
               kGbIssue + "," + kGbDraw + "," + kGbTrial +
                   "\n2024001,123,456\n2024002,789,012\n2024003,345,678\n",
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kOldest,
               kByIssue,
               "GB18030; "},
        Export{"Utf16LittleEndianTabs",
               Utf16(u"期号\t开奖号码\t试机号\r\n2024001\t123\t456\r\n2024002\t789\t012\r\n"
                     u"2024003\t345\t678\r\n",
                     true),
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kOldest,
               kByIssue,
               "UTF-16LE; "},
        Export{"Utf16BigEndianTabs",
               Utf16(u"期号\t开奖号码\r\n2024003\t345\r\n2024002\t789\r\n2024001\t123\r\n", false),
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kNewest,
               kByIssue,
               "UTF-16BE; "},
        Export{"Utf8WithByteOrderMark",
               "\xEF\xBB\xBF期号,开奖号码\n2024001,123\n2024002,789\n2024003,345\n",
               Defaults(),
               "123 789 345 ",
               {2},
               kHeader,
               "开奖号码",
               kOldest,
               kByIssue}),
    [](const testing::TestParamInfo<Export>& e) { return e.param.name; });

// Every header name the reader takes for the winning number, beside another three-digit column
// it would otherwise not choose between.
TEST(Analysis, EveryDrawColumnNameIsRecognised) {
    // The list mixes Chinese and English, singular and plural, and upper and lower case, since a
    // header must be recognised in each of these forms.
    for (const char* name :
         {"开奖号码",       "开奖号",        "中奖号码",     "中奖号",         "开奖结果",
          "号码",           "奖号",          "draw",         "Draws",          "Number",
          "numbers",        "result",        "Results",      "Winning Number", "winning",
          "Draw Result",    "Drawn Numbers", "draw numbers", "Win Number",     "win numbers",
          "Winning Numbers"}) {
        // The names share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(name);
        // Columns 2 and 3 both hold three digits, and the header of column 3 is a word for
        // remarks; the name under test is thus what has to decide for column 2.
        const AnalysisResult r = Analyse(std::string("期号,") + name +
                                         ",备注\n2024001,123,456\n2024002,789,012\n"
                                         "2024003,345,678\n");
        ASSERT_EQ(r.problem, std::nullopt) << backtest::FormatProblem(*r.problem);
        EXPECT_EQ(r.read.column.columns, std::vector<std::size_t>{2});
        EXPECT_EQ(r.read.column.source, kHeader);
        // The name is reported as the file writes it: "Draws" keeps its capital although the
        // comparison ignores case.
        EXPECT_EQ(r.read.column.name, name);
    }
}

// Writes a history with the newest draw first and checks that its scores are those of the same
// draws handed over directly, oldest first.
TEST(Analysis, NewestFirstScoresTheReversedDraws) {
    const std::vector<backtest::Draw> draws = steered::History(
        steered::Mixed({{steered::kGold, 30}, {steered::kNone, 40}, {steered::kAll, 20}}));
    std::string text = "date,draw\n";
    // The test and the decrement stand together because the index is unsigned: the body sees size
    // - 1 down to 0, and the loop ends without i >= 0, which would hold for ever.
    for (std::size_t i = draws.size(); i-- > 0;) {
        char date[16];
        // Months of 28 days keep each date valid and rising with i: draw 93 gets 2023-04-10. The
        // scheme holds for 336 draws, after which the month would pass 12.
        std::snprintf(date, sizeof date, "2023-%02d-%02d,", static_cast<int>(1 + i / 28),
                      static_cast<int>(1 + i % 28));
        text.append(date).append(backtest::DrawText(draws[i])).append("\n");
    }
    const AnalysisResult read = Analyse(text);
    // The draws go in without a file, so the reading and its reversal take no part in what the
    // other result is measured against.
    const AnalysisResult direct = backtest::AnalyseDraws(draws, {});
    ASSERT_EQ(read.status, AnalysisResult::Status::kDone);
    EXPECT_EQ(read.read.order, kNewest);
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        EXPECT_EQ(read.summary.kinds[i].hits, direct.summary.kinds[i].hits);
        // The longest run of misses depends on where the hits lie, so it is compared beside their
        // count.
        EXPECT_EQ(read.summary.kinds[i].longestMissRun, direct.summary.kinds[i].longestMissRun);
    }
    // Gold hits in the 30 steps steered to gold alone and in the 20 steered to every kind; the 40
    // between them add none, which makes 50. This checks the numbers themselves, where the loop
    // above just finds the two results equal.
    EXPECT_EQ(read.summary.kinds[0].hits, 50u);
}

// Lines whose issue numbers each follow the one before are taken many at a time, unless the
// draws are kept; the lines between them are checked one by one. Either way the report is the
// same, with the same repeats, gaps and problems, wherever they fall among the runs.
TEST(Analysis, RunsOfFollowingIssuesReadAsLineByLine) {
    // One history to write: stopAt is the line, the header counted, on which the reading must end
    // with a problem, and secondDraw picks which of the two problems that line causes.
    struct Case {
        const char* name;
        std::size_t stopAt;  // 0, or the line given out of order or as a second draw
        bool secondDraw;
    };
    const std::vector<Case> cases = {
        {"repeats, gaps, a new year and lines without issue numbers", 0, false},
        {"a line out of order", 700, false},
        {"an issue given twice with two draws", 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers of mt19937 are fixed by the standard, and they are reduced with % and not by
        // a distribution, whose results are left to the library. So each platform writes the same
        // history.
        std::mt19937 random(7);
        std::string history = "issue,draw\n";
        std::size_t lineCount = 1;
        const auto add = [&](const std::string& line) {
            history += line + "\n";
            ++lineCount;
        };
        std::uint64_t issue = 2024000;
        std::string lastDraw;  // of the last line with an issue number
        // A line given twice adds two in one pass, so the history ends at 1500 or 1501 lines.
        while (lineCount < 1500) {
            char draw[4];
            std::snprintf(draw, sizeof draw, "%03u", static_cast<unsigned>(random() % 1000));
            const unsigned roll = static_cast<unsigned>(random() % 100);
            // The test is for equality, so it depends on no pass stepping over the line; the
            // repeat at the end of the loop takes care of that.
            if (lineCount + 1 == c.stopAt) {
                // A second draw for the current issue must differ from the last one written, else
                // the line would be a mere repeat: 123 is used, or 456 where the last was 123. The
                // other problem goes back five issues.
                add(c.secondDraw ? std::to_string(issue) + "," + (lastDraw == "123" ? "456" : "123")
                                 : std::to_string(issue - 5) + ",123");
                continue;
            }
            // Two to four numbers on leaves out one to three: after 2024010 comes 2024012, 2024013
            // or 2024014.
            if (roll == 0)
                issue += 2 + random() % 3;  // a gap
            else if (roll == 1)
                issue = (issue / 1000 + 1) * 1000 + 1;  // a new year starts again at 001
            else
                issue += 1;  // and at 2 the line is given twice, below
            // The issue has already moved on by one here, so the number this line would have had
            // stands nowhere in the history.
            if (roll == 3) {
                add(std::string(",") + draw);  // no issue number
                continue;
            }
            lastDraw = draw;
            add(std::to_string(issue) + "," + draw);
            // After the first copy lineCount + 1 is the next line's number. Where that is stopAt
            // the repeat is left out; otherwise it would take that line and the loop would go past
            // it without writing the problem.
            if (roll == 2 && lineCount + 1 != c.stopAt)
                add(std::to_string(issue) + "," + draw);
        }
        // The two sets of options differ in keepDraws alone, which is what decides whether lines
        // are taken in runs.
        AnalysisOptions inRuns;
        AnalysisOptions oneByOne;
        oneByOne.keepDraws = true;
        const AnalysisResult runs = Analyse(history, inRuns);
        // Not const, unlike the other result, because its draws are cleared before the JSON is
        // compared.
        AnalysisResult lines = Analyse(history, oneByOne);
        ASSERT_EQ(runs.status, lines.status);
        // Both have a problem or neither has; with the ASSERT_TRUE below this makes it valid to
        // dereference both.
        ASSERT_EQ(runs.problem.has_value(), lines.problem.has_value());
        if (c.stopAt != 0) {
            ASSERT_TRUE(runs.problem);
            EXPECT_EQ(backtest::FormatProblem(*runs.problem),
                      backtest::FormatProblem(*lines.problem));
            // The line must be exact, although a reader that takes many lines at a time has to
            // find it again within or after a run.
            EXPECT_EQ(runs.problem->line, c.stopAt);
            // A history that stops with a problem has no report to compare.
            continue;
        }
        ASSERT_EQ(runs.status, AnalysisResult::Status::kDone)
            << (runs.problem ? backtest::FormatProblem(*runs.problem) : "");
        // Makes sure the history holds what the test is about. One roll in a hundred gives a
        // repeat and another a gap, about 15 of each in 1500 lines; with none of them the
        // comparisons below would prove little.
        EXPECT_GT(runs.read.repeatCount, 5u);
        EXPECT_GT(runs.read.missingIssues, 5u);
        EXPECT_EQ(Notes(runs.read), Notes(lines.read));
        // The kept draws are the difference the options ask for; without them the two results must
        // be the same.
        lines.draws.clear();
        EXPECT_EQ(backtest::FormatJson(runs), backtest::FormatJson(lines));
        // The order given: runs from the second line on.
        inRuns.order = oneByOne.order = Order::kOldestFirst;
        // The histories with a problem have left the loop body by now, so this second comparison
        // is made for the good history alone.
        const AnalysisResult toldRuns = Analyse(history, inRuns);
        AnalysisResult toldLines = Analyse(history, oneByOne);
        toldLines.draws.clear();
        EXPECT_EQ(backtest::FormatJson(toldRuns), backtest::FormatJson(toldLines));
    }
    // A first line without an issue number: the dates tell the order, and must be checked on
    // every line, however well the issue numbers follow.
    std::string dated = "issue,date,draw\n,2024-01-01,000\n";
    // The issue numbers follow one another without a gap for a thousand lines, so a reader going
    // by them alone would accept them all.
    for (int i = 0; i < 1000; ++i) {
        // Each line is a day later than the one before, except at i = 700, which falls back to day
        // 0, 2024-01-01.
        const int day = i == 700 ? 0 : i + 1;
        char line[64];
        // A year of 12 months with 28 days has 336 days. Day 700 gives 2024 + 2, month 1 + 25 % 12
        // = 2 and day 1, so 2026-02-01 is the date just before the one that falls back.
        std::snprintf(line, sizeof line, "%d,%04d-%02d-%02d,%03d\n", 2024001 + i, 2024 + day / 336,
                      1 + day / 28 % 12, 1 + day % 28, i % 1000);
        dated += line;
    }
    AnalysisOptions oneByOne;
    oneByOne.keepDraws = true;
    const AnalysisResult runs = Analyse(dated);
    const AnalysisResult lines = Analyse(dated, oneByOne);
    // One assertion covers both, as both are dereferenced below.
    ASSERT_TRUE(runs.problem && lines.problem);
    EXPECT_EQ(runs.problem->line, 703u);
    EXPECT_EQ(backtest::FormatProblem(*runs.problem), backtest::FormatProblem(*lines.problem));
}

// A history and its copy written the other way round, for the two orders' reports.
struct TwoWays {
    // Used as the test's name, under the same limits as the names of Export.
    const char* name;
    // How many draws are numbered, before one is left out and one repeated where there are issue
    // numbers.
    std::size_t draws;
    std::size_t drawsADay;  // several a day: the dates tell the order only after some lines
    bool issues;            // issue numbers in front, one left out and one line repeated
};

// Prints the name where a failure would otherwise show the bytes of the row.
void PrintTo(const TwoWays& t, std::ostream* out) {
    *out << t.name;
}

// The lines of the history without their header, oldest first; the test writes them forwards and
// backwards.
std::vector<std::string> TwoWaysLines(const TwoWays& t) {
    // A fixed seed, so the same row gives the same lines on each call.
    std::mt19937 random(20240101);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < t.draws; ++i) {
        // With three draws a day, draws 0 to 2 share day 0 and draw 3 starts day 1: the first
        // lines of such a file have equal dates and say nothing of the order.
        const std::size_t day = i / t.drawsADay;
        char line[64];
        // The string made for the issue number lives until the end of the whole call, so the
        // pointer from c_str() is still valid while snprintf reads it.
        std::snprintf(line, sizeof line, "%s%04d-%02d-%02d,%03u",
                      t.issues ? (std::to_string(2021000000 + i) + ",").c_str() : "",
                      static_cast<int>(2021 + day / 336), static_cast<int>(1 + day / 28 % 12),
                      static_cast<int>(1 + day % 28), static_cast<unsigned>(random() % 1000));
        // Left out after its random number was taken, so the draws that follow are the same as
        // they would be with it. It leaves one missing issue, 2021000050.
        if (t.issues && i == 50)
            continue;
        lines.emplace_back(line);
        // The copy stands right after its line, so the pair looks the same when the file is turned
        // round. It makes up for the line left out: 1500 draws give 1500 lines.
        if (t.issues && i == 70)
            lines.emplace_back(line);
    }
    return lines;
}

// Carries the row as the parameter, as ExportShapes does.
class BothOrders : public testing::TestWithParam<TwoWays> {};

// Newest first or oldest first, the same draws give the same report, byte for byte: counts,
// halves, miss runs, years, chart and shuffles; only what the reading says of the file differs.
TEST_P(BothOrders, GiveTheSameReport) {
    const TwoWays& t = GetParam();
    const std::vector<std::string> lines = TwoWaysLines(t);
    const std::string header = t.issues ? "issue,date,draw\n" : "date,draw\n";
    std::string oldestFirst = header;
    for (const std::string& line : lines)
        oldestFirst += line + "\n";
    std::string newestFirst = header;
    // Just the lines are reversed; the header stays on top in both files.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        newestFirst += *line + "\n";
    // The first pass leaves the order to be found in the file, the second names it, since the two
    // may be read in different ways.
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "order given" : "order found");
        // Each part of the report that depends on the order of the draws is switched on, so that
        // the comparison at the end covers it.
        AnalysisOptions options;
        options.byYear = true;
        options.shuffles = 20;
        options.seed = 3;
        options.tracePoints = 50;
        options.keepDraws = true;
        // Each file is told its own true order, so the option is changed between the two readings.
        if (told)
            options.order = kOldest;
        const AnalysisResult oldest = Analyse(oldestFirst, options);
        if (told)
            options.order = kNewest;
        // Not const, because what it says of the file is replaced before the JSON is compared.
        AnalysisResult newest = Analyse(newestFirst, options);
        ASSERT_EQ(oldest.status, AnalysisResult::Status::kDone);
        ASSERT_EQ(newest.status, AnalysisResult::Status::kDone);
        EXPECT_EQ(oldest.read.order, kOldest);
        EXPECT_EQ(newest.read.order, kNewest);
        // The order is found by the same means whichever way the file runs: it is the order that
        // turns round, not its source.
        EXPECT_EQ(newest.read.orderSource, oldest.read.orderSource);
        EXPECT_EQ(newest.read.repeatCount, t.issues ? 1u : 0u);
        EXPECT_EQ(newest.read.repeatCount, oldest.read.repeatCount);
        EXPECT_EQ(newest.read.missingIssues, t.issues ? 1u : 0u);
        EXPECT_EQ(newest.read.missingIssues, oldest.read.missingIssues);
        // Guards the row's dates: 2000 draws at three a day end on day 666, and 666 / 336 = 1 puts
        // them in a second year, just enough for the years to be compared.
        EXPECT_GE(oldest.years.size(), 2u);
        // The repeated line is in the list but counts once: 1500 lines make 1499 draws.
        EXPECT_EQ(oldest.summary.draws, lines.size() - (t.issues ? 1 : 0));
        EXPECT_EQ(Joined(newest.draws), Joined(oldest.draws));
        // Asserted, not expected, because the loop reads both traces by the same index.
        ASSERT_EQ(newest.trace.size(), oldest.trace.size());
        for (std::size_t i = 0; i < oldest.trace.size(); ++i) {
            EXPECT_EQ(newest.trace[i].predictions, oldest.trace[i].predictions);
            EXPECT_EQ(newest.trace[i].hits, oldest.trace[i].hits);
        }
        // What was read of the file rightly differs, in its order at least, so the oldest-first
        // copy takes its place; the rest must then match byte for byte.
        newest.read = oldest.read;
        EXPECT_EQ(backtest::FormatJson(newest), backtest::FormatJson(oldest));
    }
}

// The rows cover one order found from issue numbers, one from dates that repeat, and a long
// history. The longest runs 140000 / 336 years on from 2021, which still fits a four-digit year.
INSTANTIATE_TEST_SUITE_P(Analysis, BothOrders,
                         testing::Values(TwoWays{"IssuesWithARepeatAndAGap", 1500, 1, true},
                                         TwoWays{"ThreeDrawsADay", 2000, 3, false},
                                         // More predictions than one block of hit bits holds.
                                         TwoWays{"LongerThanABlock", 140000, 1, false}),
                         [](const testing::TestParamInfo<TwoWays>& row) {
                             // The name is a C string here and GoogleTest wants a std::string.
                             return std::string(row.param.name);
                         });

// Every kind better than chance: the list is valid JSON with its separators, and p values
// below the smallest double are null beside their log10.
TEST(Json, ListsEveryKindAndKeepsUnderflowingPValuesInLogForm) {
    const AnalysisResult r = backtest::AnalyseDraws(
        steered::History(std::vector<steered::Step>(3000, steered::kAll)), {});
    const std::string json = backtest::FormatJson(r);
    // The search is for the whole list as one text, so the order of the kinds, the commas and the
    // brackets are checked together.
    EXPECT_NE(
        json.find(
            R"("better_than_chance": ["gold", "silver", "auxiliary", "gold_or_silver", "any"])"),
        std::string::npos)
        << json;
    // Gold: 3000 of 3000 at 0.271, p = 0.271^3000 = 10^-1701.0.
    const std::string gold = json.substr(json.find("\"gold\": {"));
    // The text begins at gold and runs to the end of the JSON, so both searches find the first p
    // after gold; equal positions mean that its value is null.
    EXPECT_EQ(gold.find("\"p\": null"), gold.find("\"p\": "));
    const std::size_t log = gold.find("\"log10_p\": ");
    ASSERT_NE(log, std::string::npos);
    // 11 is the length of the key with its quotes, colon and space, so stod starts at the number.
    // The closing quote in the key keeps the search from stopping at log10_p_above.
    EXPECT_NEAR(std::stod(gold.substr(log + 11)), 3000 * std::log10(0.271), 1e-6);
    // The earlier half's 1500 of 1500 and the later half's one-sided p, likewise.
    const std::string earlier = gold.substr(gold.find("\"earlier_half\""));
    const std::size_t earlierLog = earlier.find("\"log10_p\": ");
    // About -850.5: a half's p value is itself far below the smallest double, near 10^-324, so
    // each half needs its logarithm as well.
    EXPECT_NEAR(std::stod(earlier.substr(earlierLog + 11)), 1500 * std::log10(0.271), 1e-6);
    const std::string later = gold.substr(gold.find("\"later_half\""));
    const std::size_t laterLog = later.find("\"log10_p_above\": ");
    // This key is 17 characters long with its quotes, colon and space.
    EXPECT_NEAR(std::stod(later.substr(laterLog + 17)), 1500 * std::log10(0.271), 1e-6);
    // A p value that underflowed would print as 0, a claim of certainty; neither this nor the
    // one-sided p may do so anywhere in the report, whatever the kind.
    EXPECT_EQ(json.find("\"p\": 0,"), std::string::npos);
    EXPECT_EQ(json.find("\"p_above\": 0,"), std::string::npos);
}

TEST(Json, NamesFromTheFileAreEscaped) {
    const AnalysisResult r =
        Analyse("issue,\"say \"\"draw\"\"\\\"\n1,123\n2,456\n3,789\n", Column("2"));
    ASSERT_EQ(r.status, AnalysisResult::Status::kDone);
    const std::string json = backtest::FormatJson(r);
    // JSON escapes both kinds of character: each quote gets a backslash in front and the backslash
    // is doubled. In a raw string they can be written just as the report prints them.
    EXPECT_NE(json.find(R"("name": "say \"draw\"\\")"), std::string::npos) << json;
}

// Two analyses with the same seed must count the same, so nothing may carry over from one to the
// next.
TEST(Shuffle, SameSeedSameShares) {
    const std::vector<backtest::Draw> draws = steered::History(
        steered::Mixed({{steered::kGold, 60}, {steered::kNone, 60}, {steered::kAuxiliary, 60}}));
    AnalysisOptions options;
    options.shuffles = 200;
    options.seed = 7;
    const AnalysisResult a = backtest::AnalyseDraws(draws, options);
    const AnalysisResult b = backtest::AnalyseDraws(draws, options);
    ASSERT_TRUE(a.shuffle && b.shuffle);
    for (std::size_t i = 0; i < backtest::kKindCount; ++i) {
        EXPECT_EQ(a.shuffle->kinds[i].atLeastAsExtreme, b.shuffle->kinds[i].atLeastAsExtreme);
        // The share is the plain fraction of the shuffles: a count of 194 out of 200 would give
        // 0.97.
        EXPECT_DOUBLE_EQ(a.shuffle->kinds[i].share,
                         static_cast<double>(a.shuffle->kinds[i].atLeastAsExtreme) / 200);
    }
}

// The seed chooses the shuffles: two seeds, two sets of shares; and one seed always gives the
// same share, on every platform (the shuffles draw their bits from mt19937_64 alone).
TEST(Shuffle, SeedChoosesTheShuffles) {
    // The same steps as in SameSeedSameShares; the expected counts for seed 1 belong to this
    // history and to 200 shuffles, so a change to either changes them.
    const std::vector<backtest::Draw> draws = steered::History(
        steered::Mixed({{steered::kGold, 60}, {steered::kNone, 60}, {steered::kAuxiliary, 60}}));
    AnalysisOptions options;
    options.shuffles = 200;
    std::vector<std::uint64_t> counts[2];
    // The seeds start at 1 and seed - 1 is the index into counts, so the list of seeds and the
    // size of the array go together.
    for (const std::uint64_t seed : {1u, 2u}) {
        options.seed = seed;
        const AnalysisResult r = backtest::AnalyseDraws(draws, options);
        ASSERT_TRUE(r.shuffle);
        EXPECT_EQ(r.shuffle->seed, seed);
        for (const backtest::ShuffleKind& k : r.shuffle->kinds)
            counts[seed - 1].push_back(k.atLeastAsExtreme);
    }
    // Compares the counts of the kinds together: a single kind may well have the same count under
    // two seeds.
    EXPECT_NE(counts[0], counts[1]);
    // Pins the exact counts, so a change in how the shuffles take their bits, or how many they
    // take, shows up here even where the results are just as random.
    EXPECT_EQ(counts[0],
              (std::vector<std::uint64_t>{kSeedOneCounts.begin(), kSeedOneCounts.end()}));
}

// The shuffles' generator gives the numbers of the standard's mt19937_64, through several
// renewals of its state, whatever the seed.
TEST(Shuffle, GeneratorGivesTheStandardsNumbers) {
    // The seeds include both ends of the range, no bit set and every bit set, where a slip in
    // mixing the seed into the state would be likeliest to show.
    for (const std::uint64_t seed :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{20240101}, ~std::uint64_t{0}}) {
        std::mt19937_64 standard(seed);
        backtest::MersenneTwister64 ours(seed);
        // The state holds 312 numbers, so 2000 of them go through it more than six times. The
        // assertion stops at the first difference, as those after it would say nothing new.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours(), standard()) << "seed " << seed << ", number " << i;
    }
}

// A shuffle exactly as far from chance as the history counts as at least as far: with every draw
// the same, every shuffle is the history itself.
TEST(Shuffle, TiesCountAsAtLeastAsExtreme) {
    AnalysisOptions options;
    options.shuffles = 30;
    // Exchanging equal draws changes nothing, so each of the 30 shuffles scores exactly as the
    // history does. A count of strictly more extreme shuffles would be 0.
    const AnalysisResult r = backtest::AnalyseDraws(
        std::vector<backtest::Draw>(50, backtest::Draw{'1', '2', '3'}), options);
    ASSERT_TRUE(r.shuffle);
    for (const backtest::ShuffleKind& k : r.shuffle->kinds) {
        EXPECT_EQ(k.atLeastAsExtreme, 30u);
        // Exact equality is right here, since 30 / 30 is 1 in floating point without rounding.
        EXPECT_EQ(k.share, 1.0);
    }
}

// Draws that follow the rules in order lose that when shuffled: every kind hits every time, and
// no shuffle comes near.
TEST(Shuffle, OrderThatMattersIsRare) {
    // The opposite of the test above: the history is as far from chance as it can be, so a count
    // above 0 would mean that a shuffle kept the order or was compared wrongly.
    AnalysisOptions options;
    options.shuffles = 50;
    const AnalysisResult r = backtest::AnalyseDraws(
        steered::History(std::vector<steered::Step>(300, steered::kAll)), options);
    ASSERT_TRUE(r.shuffle);
    for (const backtest::ShuffleKind& k : r.shuffle->kinds)
        EXPECT_EQ(k.atLeastAsExtreme, 0u);
}

// A prediction belongs to the year of the draw it is scored on, not to that of the draws it is
// made from.
TEST(ByYear, SplitsByTheYearOfTheScoredDraw) {
    AnalysisOptions options;
    options.byYear = true;
    const AnalysisResult r = Analyse(
        "date,draw\n2022-12-30,123\n2022-12-31,456\n2023-01-01,789\n2023-01-02,012\n"
        "2024-01-01,345\n",
        options);
    ASSERT_EQ(r.status, AnalysisResult::Status::kDone);
    // Five draws give three predictions, as the first two draws are not scored. Both of 2022 fall
    // away with them, and a year without predictions gets no entry.
    ASSERT_EQ(r.years.size(), 2u);
    EXPECT_EQ(r.years[0].year, 2023);
    // The draws of 1 and 2 January 2023; the first of them is predicted from draws of 2022 and
    // still counts for 2023.
    EXPECT_EQ(r.years[0].summary.predictions, 2u);
    EXPECT_EQ(r.years[1].year, 2024);
    EXPECT_EQ(r.years[1].summary.predictions, 1u);
    // The same options on a file without dates: the reading must end with a problem naming the
    // first line, not with a report that lacks its years.
    const AnalysisResult undated = Analyse("123\n456\n789\n", options);
    ASSERT_TRUE(undated.problem);
    EXPECT_EQ(backtest::FormatProblem(*undated.problem),
              "h.csv:1: --by-year needs a date on every line, and this one has none");
}

// Checks what the progress callback is told while a file is read, and that its return value, true
// to go on, ends the reading when it is false.
TEST(Progress, ReportsBytesAndCancels) {
    std::string text;
    // Three digits and a line end make 4 bytes a line, 200000 in all, enough for the reading to
    // report more than once.
    for (int i = 0; i < 50000; ++i)
        text += std::to_string(100 + i % 900) + "\n";
    std::vector<std::uint64_t> seen;
    std::istringstream in(text);
    const AnalysisResult done = backtest::AnalyseStream(
        in, "h.csv", {},
        [&](const backtest::Progress& p) {
            // The later stages count something other than bytes, so their numbers are kept out of
            // the list.
            if (p.stage != backtest::Progress::Stage::kReading)
                return true;
            seen.push_back(p.done);
            EXPECT_EQ(p.total, text.size());
            return true;
        },
        text.size());
    // The callback returned true each time, so the analysis must have run to its end.
    EXPECT_EQ(done.status, AnalysisResult::Status::kDone);
    ASSERT_GE(seen.size(), 2u);
    // Progress may stand still but not go back, and the last report must reach the full size, else
    // a progress bar would stop short.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), text.size());

    // A new stream over the same text, since the first one has been read to its end.
    std::istringstream again(text);
    int calls = 0;
    // The callback says go on at its first call and stop at its second.
    const AnalysisResult cancelled = backtest::AnalyseStream(
        again, "h.csv", {}, [&](const backtest::Progress&) { return ++calls < 2; }, text.size());
    EXPECT_EQ(cancelled.status, AnalysisResult::Status::kCancelled);
    // Exactly two: after the refusal the callback must not be called again.
    EXPECT_EQ(calls, 2);
}

// The same for the shuffles, which are counted one by one and can be stopped between two of them.
TEST(Progress, CountsShufflesAndCancelsBetweenThem) {
    AnalysisOptions options;
    options.shuffles = 100;
    std::istringstream in("123\n456\n789\n012\n345\n");
    std::uint64_t shuffled = 0;
    const AnalysisResult r =
        backtest::AnalyseStream(in, "h.csv", options, [&](const backtest::Progress& p) {
            // The reading comes first and has to be let through, or the shuffles would not start.
            if (p.stage != backtest::Progress::Stage::kShuffling)
                return true;
            EXPECT_EQ(p.total, 100u);
            // The callback comes before each shuffle with the number already done: 0 at the first
            // call, 9 at the tenth, which returns false.
            EXPECT_EQ(p.done, shuffled);
            return ++shuffled < 10;
        });
    EXPECT_EQ(r.status, AnalysisResult::Status::kCancelled);
    // A cancelled test leaves no shares at all; shares from nine shuffles could be taken for the
    // result of the hundred asked for.
    EXPECT_FALSE(r.shuffle);
    EXPECT_EQ(shuffled, 10u);
}

}  // namespace
