// The zip archives workbooks are, read without trusting them: what a damaged, locked or
// bomb-like archive gives, and that a member never unpacks beyond its limit.
#include "backtest/zip_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "workbook_writer.h"

namespace {

using backtest::ZipArchive;
using backtest::ZipFault;

// The one member's fields, in its local header and in the directory, by their offsets there.
struct Field {
    std::size_t local;
    std::size_t entry;
    int width;
};
constexpr Field kFlags{6, 8, 2};
constexpr Field kMethod{8, 10, 2};
constexpr Field kCrc{14, 16, 4};
constexpr Field kSize{22, 24, 4};

std::string WithField(std::string zip, Field field, std::uint32_t value) {
    const std::size_t entry = zip.find("PK\x01\x02");
    for (const std::size_t at : {field.local, entry + field.entry}) {
        for (int i = 0; i < field.width; ++i)
            zip[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return zip;
}

const std::string kBlanks(1 << 20, ' ');  // a megabyte that packs into a kilobyte

struct Case {
    const char* name;
    std::string zip;
    std::uint64_t limit;
    ZipFault open;  // of the directory
    ZipFault read;  // of the member "m", when the directory opened
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Archives : public testing::TestWithParam<Case> {};

TEST_P(Archives, FailCleanlyAndWithinTheirLimit) {
    const Case& c = GetParam();
    ZipArchive zip;
    ASSERT_EQ(zip.Open(c.zip), c.open);
    if (c.open != ZipFault::kNone)
        return;
    std::string out;
    EXPECT_EQ(zip.Read("m", c.limit, out), c.read);
    // Whatever the archive says, no more than the limit and one piece is ever made.
    EXPECT_LE(out.size(), c.limit + 64 * 1024);
    if (c.read == ZipFault::kNone) {
        EXPECT_EQ(out, kBlanks);
    }
}

const std::string kGood = test_workbook::Zip({{"m", kBlanks}});

INSTANTIATE_TEST_SUITE_P(
    Zip, Archives,
    testing::Values(
        Case{"Deflated", kGood, 1 << 20, ZipFault::kNone, ZipFault::kNone},
        Case{"Stored", test_workbook::Zip({{"m", kBlanks}}, false), 1 << 20, ZipFault::kNone,
             ZipFault::kNone},
        Case{"TooLargeForItsLimit", kGood, (1 << 20) - 1, ZipFault::kNone, ZipFault::kTooLarge},
        Case{"SaysItIsSmallerThanItUnpacks", WithField(kGood, kSize, 10), 1 << 20, ZipFault::kNone,
             ZipFault::kCorrupt},
        Case{"SaysItIsLargerThanItUnpacks", WithField(kGood, kSize, (1 << 20) + 1), 2 << 20,
             ZipFault::kNone, ZipFault::kCorrupt},
        Case{"ChecksumWrong", WithField(kGood, kCrc, 1), 1 << 20, ZipFault::kNone,
             ZipFault::kCorrupt},
        Case{"Encrypted", WithField(kGood, kFlags, 1), 1 << 20, ZipFault::kUnsupported,
             ZipFault::kNone},
        Case{"OtherMethod", WithField(kGood, kMethod, 12), 1 << 20, ZipFault::kNone,
             ZipFault::kUnsupported},
        Case{"EndRecordCut", kGood.substr(0, kGood.size() - 5), 1 << 20, ZipFault::kCorrupt,
             ZipFault::kNone},
        Case{"DataCut", kGood.substr(0, 100) + kGood.substr(kGood.find("PK\x01\x02")), 1 << 20,
             ZipFault::kCorrupt, ZipFault::kNone},
        Case{"PackedBytesGarbled",
             [] {
                 std::string zip = kGood;
                 zip[40] = static_cast<char>(zip[40] ^ 0x55);
                 return zip;
             }(),
             1 << 20, ZipFault::kNone, ZipFault::kCorrupt},
        Case{"NotAZip", std::string(100, 'x'), 1 << 20, ZipFault::kCorrupt, ZipFault::kNone}));

TEST(Zip, StreamsAPieceAtATimeAndCountsWhatItUsed) {
    ZipArchive zip;
    ASSERT_EQ(zip.Open(kGood), ZipFault::kNone);
    ZipArchive::Stream stream = zip.Open("m", 1 << 20);
    std::string out;
    int pieces = 0;
    while (stream.Next(out, 4096))
        ++pieces;
    EXPECT_EQ(stream.Fault(), ZipFault::kNone);
    EXPECT_EQ(out, kBlanks);
    EXPECT_EQ(pieces, 256);
    EXPECT_EQ(stream.Consumed(), zip.CompressedSize("m"));
}

}  // namespace
