// Small zip archives and Excel workbooks written by the tests themselves: each member stored or
// deflated (by zlib), a workbook's cells as inline strings or, written "#7", as numbers.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_workbook {

using Members = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// Appends the low `width` bytes of `value`, least significant first, the byte order of every
// number in a zip: Put(out, 0x04034b50, 4) adds 50 4B 03 04, which starts with "PK". `width` must
// not exceed 4, since a 32-bit value cannot be shifted by 32 or more.
inline void Put(std::string& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string Deflated(const std::string& data) {
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, the form a
    // zip member holds.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after deflateInit2, so it fits these settings; with that much room,
    // the one Z_FINISH call below can take all the input without a loop.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from the bound to the bytes really produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip archive of `members`, each deflated when `deflate`.
inline std::string Zip(const Members& members, bool deflate = true) {
    std::string out;
    std::string directory;
    for (const auto& [name, data] : members) {
        const std::string packed = deflate ? Deflated(data) : data;
        // Taken over the unpacked bytes, also when the member is deflated.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Noted before the local header is appended, so that the directory entry points at that
        // header's signature; 0 for the first member.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // The 26 bytes that a local header and a directory entry share. They start at byte 4 of
        // the first and byte 6 of the second, so the checksum, 10 bytes in, lies at 14 and 16.
        std::string common;
        Put(common, 20, 2);               // version needed
        Put(common, 0, 2);                // flags
        Put(common, deflate ? 8 : 0, 2);  // method
        Put(common, 0, 4);                // time and date
        Put(common, crc, 4);
        Put(common, static_cast<std::uint32_t>(packed.size()), 4);
        Put(common, static_cast<std::uint32_t>(data.size()), 4);
        Put(common, static_cast<std::uint32_t>(name.size()), 2);
        Put(common, 0, 2);  // extra
        Put(out, 0x04034b50, 4);
        out += common + name + packed;
        Put(directory, 0x02014b50, 4);
        Put(directory, 20, 2);  // made by
        directory += common;
        Put(directory, 0, 2);  // comment
        Put(directory, 0, 2);  // disk
        Put(directory, 0, 2);  // internal attributes
        Put(directory, 0, 4);  // external attributes
        Put(directory, offset, 4);
        directory += name;
    }
    // The end record needs the directory's start, so this is read before the directory is
    // appended.
    const auto at = static_cast<std::uint32_t>(out.size());
    out += directory;
    Put(out, 0x06054b50, 4);
    Put(out, 0, 4);  // disks
    // Entries on this disk, then entries in all: equal, as there is one disk. Each is kept in 16
    // bits.
    Put(out, static_cast<std::uint32_t>(members.size()), 2);
    Put(out, static_cast<std::uint32_t>(members.size()), 2);
    Put(out, static_cast<std::uint32_t>(directory.size()), 4);
    Put(out, at, 4);
    Put(out, 0, 2);  // comment
    return out;
}

// Goes byte by byte, so UTF-8 passes through unchanged. Quotes are escaped because sheet names go
// into an attribute.
inline std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

using Rows = std::vector<std::vector<std::string>>;
using Sheets = std::vector<std::pair<std::string, Rows>>;  // name, rows

// The members of a workbook of `sheets`.
inline Members WorkbookMembers(const Sheets& sheets) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string book = "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rels + "\"><sheets>";
    std::string links =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    Members members;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Numbered from 1, this ties a sheet's three places together: r:id "rId1" in the book, the
        // relationship of that Id, and its target worksheets/sheet1.xml, relative to xl/.
        const std::string n = std::to_string(i + 1);
        book += "<sheet name=\"" + Escaped(sheets[i].first) + "\" sheetId=\"" + n +
                "\" r:id=\"rId" + n + "\"/>";
        links += "<Relationship Id=\"rId" + n + "\" Type=\"" + rels +
                 "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        std::string sheet = "<worksheet xmlns=\"" + main + "\"><sheetData>";
        for (const std::vector<std::string>& row : sheets[i].second) {
            sheet += "<row>";
            for (const std::string& cell : row) {
                // The rest of a "#" cell is written unescaped, and no text cell can begin with
                // "#". Cells carry no reference, so their order alone places them: a gap in a row
                // needs an empty string to hold its column.
                if (!cell.empty() && cell[0] == '#')
                    sheet += "<c><v>" + cell.substr(1) + "</v></c>";
                else
                    sheet += "<c t=\"inlineStr\"><is><t>" + Escaped(cell) + "</t></is></c>";
            }
            sheet += "</row>";
        }
        members.emplace_back("xl/worksheets/sheet" + n + ".xml",
                             sheet + "</sheetData></worksheet>");
    }
    members.emplace_back("xl/workbook.xml", book + "</sheets></workbook>");
    members.emplace_back("xl/_rels/workbook.xml.rels", links + "</Relationships>");
    return members;
}

// To alter a member before packing, call the two steps separately.
inline std::string Workbook(const Sheets& sheets, bool deflate = true) {
    return Zip(WorkbookMembers(sheets), deflate);
}

}  // namespace test_workbook
