#include "backtest/fields.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "backtest/utf8.h"

namespace backtest {
namespace {

bool IsMark(char c) {
    return c == ',' || c == ';' || c == '\t';
}

// What ends a field that is not quoted, by byte: a mark or a blank, as the file separates them.
// A quote ends none, but stops the plain reading.
enum : std::uint8_t { kMarkEnds = 1, kBlankEnds = 2, kQuote = 4 };
constexpr std::array<std::uint8_t, 256> kEnds = [] {
    std::array<std::uint8_t, 256> ends{};
    ends[','] = ends[';'] = ends['\t'] = kMarkEnds;
    ends[' '] = kBlankEnds;
    ends['"'] = kQuote;
    return ends;
}();

bool IsBlank(char c) {
    return c == ' ';
}

// Punctuation, spaces and full-width forms: what a mistyped draw may hold, but no word.
bool IsSymbol(char32_t code) {
    return (code >= 0x80 && code <= 0xBF) || (code >= 0x2000 && code <= 0x206F) ||
           (code >= 0x3000 && code <= 0x303F) || (code >= 0xFE30 && code <= 0xFE6F) ||
           (code >= 0xFF00 && code <= 0xFF20) || (code >= 0xFF3B && code <= 0xFF40) ||
           (code >= 0xFF5B && code <= 0xFF65) || (code >= 0xFFE0 && code <= 0xFFEF);
}

// Where in `text` the first byte that ends a plain field is (a mark, or a blank, and a quote),
// or its size; a word at a time, the last word read from the end of the text and moved down over
// what the words before it read. Bytes equal to one are the zero bytes of the word xor that byte
// repeated, of which the borrow trick flags the lowest exactly (and a byte moved in as zero
// equals none).
std::size_t StopsAt(std::string_view text, bool marks) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (std::endian::native != std::endian::little || text.size() < kWord) {
        const std::uint8_t stops = (marks ? kMarkEnds : kBlankEnds) | kQuote;
        std::size_t at = 0;
        while (at < text.size() && (kEnds[static_cast<unsigned char>(text[at])] & stops) == 0)
            ++at;
        return at;
    }
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    const auto zeros = [](std::uint64_t v) { return (v - kOnes) & ~v & (kOnes << 7); };
    const auto found = [&](std::uint64_t word) {
        return zeros(word ^ ('"' * kOnes)) |
               (marks ? zeros(word ^ (',' * kOnes)) | zeros(word ^ (';' * kOnes)) |
                            zeros(word ^ ('\t' * kOnes))
                      : zeros(word ^ (' ' * kOnes)));
    };
    for (std::size_t at = 0;; at += kWord) {
        std::uint64_t word = 0;
        const std::size_t left = text.size() - at;
        if (left >= kWord) {
            std::memcpy(&word, text.data() + at, kWord);
        } else {
            if (left == 0)
                return text.size();
            std::memcpy(&word, text.data() + text.size() - kWord, kWord);
            word >>= 8 * (kWord - left);
        }
        if (const std::uint64_t stop = found(word); stop != 0)
            return at + static_cast<std::size_t>(std::countr_zero(stop)) / 8;
        if (left <= kWord)
            return text.size();
    }
}

}  // namespace

Separators SeparatorsOf(std::string_view line) {
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote flips the state twice and leaves it as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && IsMark(c))
            return Separators::kMarks;
    }
    return Separators::kBlanks;
}

bool SplitFields(std::string_view line, Separators separators,
                 std::vector<std::string_view>& fields, std::string& store) {
    fields.clear();
    store.clear();
    // What the quotes change is at most the line: the views into `store` never move.
    store.reserve(line.size());
    const bool marks = separators == Separators::kMarks;
    const std::uint8_t ending = marks ? kMarkEnds : kBlankEnds;
    const auto ends = [&](char c) { return (kEnds[static_cast<unsigned char>(c)] & ending) != 0; };
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
    };
    skipBlanks();
    while (at < line.size()) {
        std::string_view field;
        // Excel's way of keeping leading zeros, ="012": the text between the quotes.
        if (line[at] == '=' && at + 1 < line.size() && line[at + 1] == '"')
            ++at;
        if (line[at] == '"') {
            ++at;
            std::size_t quote = line.find('"', at);
            if (quote == std::string_view::npos)
                return false;
            if (quote + 1 < line.size() && line[quote + 1] == '"') {
                // A doubled quote stands for one: the field's text is made in `store`.
                const std::size_t begin = store.size();
                while (true) {
                    store.append(line.substr(at, quote - at));
                    at = quote + 1;
                    if (at < line.size() && line[at] == '"') {
                        store += '"';
                        ++at;
                    } else {
                        break;
                    }
                    quote = line.find('"', at);
                    if (quote == std::string_view::npos)
                        return false;
                }
                field = std::string_view(store).substr(begin);
            } else {
                field = line.substr(at, quote - at);
                at = quote + 1;
            }
            skipBlanks();
            if (at < line.size() && !ends(line[at]))
                return false;
        } else {
            const std::size_t begin = at;
            while (at < line.size() && !ends(line[at]))
                ++at;
            std::size_t end = at;
            while (end > begin && IsBlank(line[end - 1]))
                --end;
            field = line.substr(begin, end - begin);
        }
        // The same quoted once more, "=""012""".
        if (field.size() >= 3 && field.starts_with(R"(=")") && field.back() == '"')
            field = field.substr(2, field.size() - 3);
        fields.push_back(field);
        if (at == line.size())
            break;
        ++at;  // the separator
        skipBlanks();
        if (marks && at == line.size())
            fields.emplace_back();
    }
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    return true;
}

// SplitFields without its quoted branches: the fields of a line without quotes are the same.
bool SplitPlainFields(std::string_view line, Separators separators,
                      std::vector<std::string_view>& fields) {
    fields.clear();
    const bool marks = separators == Separators::kMarks;
    const char* const text = line.data();
    const std::size_t size = line.size();
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < size && IsBlank(text[at]))
            ++at;
    };
    skipBlanks();
    while (at < size) {
        const std::size_t begin = at;
        at += StopsAt(line.substr(at), marks);
        if (at < size && text[at] == '"')
            return false;
        std::size_t end = at;
        while (end > begin && IsBlank(text[end - 1]))
            --end;
        fields.push_back(line.substr(begin, end - begin));
        if (at == size)
            break;
        ++at;  // the separator
        skipBlanks();
        if (marks && at == size)
            fields.emplace_back();
    }
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    return true;
}

bool SplitFields(std::string_view line, Separators separators, std::vector<std::string>& fields) {
    std::vector<std::string_view> views;
    std::string store;
    const bool whole = SplitFields(line, separators, views, store);
    fields.assign(views.begin(), views.end());
    return whole;
}

bool HasWord(std::string_view line) {
    while (!line.empty()) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(line, code);
        if (length == 0)
            return true;
        if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
            (code >= 0x80 && !IsSymbol(code)))
            return true;
        line.remove_prefix(length);
    }
    return false;
}

}  // namespace backtest
