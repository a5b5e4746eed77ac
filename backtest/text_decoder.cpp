/*
 * Turns bytes that arrive in pieces into UTF-8, working out their encoding on the way and counting
 * lines. Bytes that can't be judged yet wait in held_, and Decode carries them through the stages:
 * the start is checked for a signature or mark, ASCII is passed on, a window from the first other
 * byte settles the encoding, and then whole characters are converted. Feed may be called
 * repeatedly, and Finish must come last, since it alone treats waiting bytes as the end of the
 * text. The first problem is kept in error_, after which both refuse to go on.
 */
#include "backtest/text_decoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "backtest/utf8.h"
#include "platform/gb18030.h"

namespace backtest {
namespace {

// No real character has this length, so it can't be confused with a count of bytes or with 0 for a
// broken one.
constexpr std::size_t kCut = std::numeric_limits<std::size_t>::max();

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The cast matters where char is signed: there a byte such as 0xE4 is negative and would pass as
// below 0x80.
bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// How many bytes at the start of `s` are ASCII: a word at a time while they all are.
std::size_t AsciiPrefix(std::string_view s) {
    constexpr std::size_t kChunk = 4 * sizeof(std::uint64_t);
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t at = 0;
    for (; at + kChunk <= s.size(); at += kChunk) {
        std::uint64_t words[4];
        std::memcpy(words, s.data() + at, kChunk);
        // One test covers 32 bytes. The loop below then finds the exact byte in the chunk that
        // failed, or walks a tail shorter than a chunk.
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0)
            break;
    }
    while (at < s.size() && IsAscii(s[at]))
        ++at;
    return at;
}

std::uint8_t Byte(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// The length of the UTF-8 character at the start of `s`: 0 when it is not UTF-8, kCut when `s`
// ends inside a character that may still be whole.
std::size_t Utf8Length(std::string_view s) {
    char32_t code = 0;
    if (const std::size_t length = DecodeUtf8(s, code); length > 0)
        return length;
    // Reads the first byte unchecked, so `s` must not be empty; WholeCharacters calls only with
    // bytes left.
    const std::uint8_t lead = Byte(s, 0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // All the bytes the lead asks for are here and still did not decode, so more input can't mend
    // it.
    if (length == 0 || s.size() >= length)
        return 0;
    // E4 B8 asks for three bytes and has two, the second in range, so it gives kCut; E4 41 gives 0
    // at once.
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (Byte(s, i) < 0x80 || Byte(s, i) > 0xBF)
            return 0;
    }
    return kCut;
}

// The same for GB18030: one byte below 0x80, two (81-FE, then 40-7E or 80-FE) or four (81-FE,
// 30-39, 81-FE, 30-39).
std::size_t Gb18030Length(std::string_view s) {
    const std::uint8_t lead = Byte(s, 0);
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF)
        return 0;
    if (s.size() < 2)
        return kCut;
    const std::uint8_t second = Byte(s, 1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    if (second < 0x30 || second > 0x39)
        return 0;
    // A wrong third byte is refused as soon as it is seen, without waiting for the fourth.
    if (s.size() >= 3 && (Byte(s, 2) < 0x81 || Byte(s, 2) > 0xFE))
        return 0;
    if (s.size() < 4)
        return kCut;
    return Byte(s, 3) >= 0x30 && Byte(s, 3) <= 0x39 ? 4 : 0;
}

// How many bytes at the start of `s` are whole characters of the encoding that `length` reads;
// `cut` tells whether the rest is the start of one (else it is no character at all, or empty).
std::size_t WholeCharacters(std::string_view s, std::size_t (*length)(std::string_view),
                            bool& cut) {
    std::size_t at = 0;
    cut = false;
    while (at < s.size()) {
        // Tested only where a character starts: the second byte of a GB18030 character may itself
        // be below 0x80 and must not be taken for ASCII.
        if (IsAscii(s[at])) {
            at += AsciiPrefix(s.substr(at));
            continue;
        }
        const std::size_t n = length(s.substr(at));
        if (n == 0)
            return at;
        if (n == kCut) {
            cut = true;
            return at;
        }
        at += n;
    }
    return at;
}

// Whether `window` is all of one encoding, a character cut at its end allowed unless `whole`.
bool Reads(std::string_view window, std::size_t (*length)(std::string_view), bool whole) {
    bool cut = false;
    const std::size_t read = WholeCharacters(window, length, cut);
    // With a cut, `read` stops short of the window's end, which is acceptable only if more text
    // follows the window.
    return read == window.size() || (cut && !whole);
}

// U+4E2D splits into 4, 38 and 2D (hex) and gives E4 B8 AD. Surrogates aren't checked here; the
// caller joins pairs first.
void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

const char* TextDecoder::EncodingName() const {
    switch (encoding_) {
        case Encoding::kUtf16Le:
            return "UTF-16LE";
        case Encoding::kUtf16Be:
            return "UTF-16BE";
        case Encoding::kGb18030:
            return "GB18030";
        // A text that is ASCII throughout never needs a decision, and it is valid UTF-8 as it
        // stands.
        case Encoding::kUndecided:
        case Encoding::kUtf8:
            break;
    }
    return "UTF-8";
}

// False means a problem was found; bytes that merely have to wait still give true.
bool TextDecoder::Feed(std::string_view bytes, std::string& out) {
    if (error_)
        return false;
    // Text that needs no turning goes straight out while nothing waits, not through held_.
    const std::size_t same = TakeUnchanged(bytes);
    out.append(bytes.substr(0, same));
    bytes.remove_prefix(same);
    if (bytes.empty())
        return true;
    held_.append(bytes);
    return Decode(false, out);
}

// Gives the number of leading bytes that may go out as they are, and counts their lines already,
// so the caller must put out exactly these and not send them through Emit too. It takes nothing
// while held_ has bytes, as later text would overtake them.
std::size_t TextDecoder::TakeUnchanged(std::string_view bytes) {
    if (error_ || !held_.empty() ||
        (stage_ != Stage::kAscii && (stage_ != Stage::kDecided || encoding_ != Encoding::kUtf8)))
        return 0;
    bool cut = false;
    const std::size_t whole =
        stage_ == Stage::kAscii ? AsciiPrefix(bytes) : WholeCharacters(bytes, &Utf8Length, cut);
    if (countLines_)
        lines_ += static_cast<std::uint64_t>(std::ranges::count(bytes.substr(0, whole), '\n'));
    return whole;
}

bool TextDecoder::Finish(std::string& out) {
    if (error_ || !Decode(true, out))
        return false;
    // What can be left here is UTF-16: an odd last byte, or a high surrogate whose partner never
    // came.
    if (!held_.empty() || highSurrogate_ != 0)
        return Fail(ProblemKind::kEncodingBroken, {EncodingName()});
    return true;
}

bool TextDecoder::Fail(ProblemKind kind, std::vector<std::string> args) {
    const bool wholeFile = kind == ProblemKind::kZipWorkbook || kind == ProblemKind::kOldWorkbook;
    error_ = Problem{kind, {}, wholeFile ? 0 : lines_ + 1, std::move(args)};
    held_.clear();
    return false;
}

// Lines are counted after conversion, because in UTF-16 a 0x0A byte may be half of another
// character, such as U+010A.
void TextDecoder::Emit(std::string_view utf8, std::string& out) {
    if (countLines_)
        lines_ += static_cast<std::uint64_t>(std::ranges::count(utf8, '\n'));
    out.append(utf8);
}

bool TextDecoder::Decode(bool last, std::string& out) {
    // False from a deciding step means either "wait for more" or "failed"; error_ tells which.
    if (stage_ == Stage::kStart && !DecideStart(last))
        return !error_;
    if (stage_ == Stage::kAscii) {
        const std::size_t ascii = AsciiPrefix(held_);
        Emit(std::string_view(held_).substr(0, ascii), out);
        held_.erase(0, ascii);
        if (held_.empty())
            return true;
        // The window starts at the first byte that isn't ASCII, so a long ASCII heading doesn't
        // use it up.
        stage_ = Stage::kWindow;
    }
    if (stage_ == Stage::kWindow && !DecideWindow(last))
        return !error_;

    switch (encoding_) {
        case Encoding::kUtf8:
        case Encoding::kGb18030: {
            const bool utf8 = encoding_ == Encoding::kUtf8;
            bool cut = false;
            const std::size_t whole =
                WholeCharacters(held_, utf8 ? &Utf8Length : &Gb18030Length, cut);
            // A view into held_, so it has to be used before the erase below.
            const std::string_view done = std::string_view(held_).substr(0, whole);
            if (utf8) {
                Emit(done, out);
            } else {
                std::string turned;
                if (!Gb18030ToUtf8(done, turned))
                    return Fail(ProblemKind::kEncodingBroken, {EncodingName()});
                Emit(turned, out);
            }
            held_.erase(0, whole);
            // A cut character may wait for the next piece, but not at the end of the text; a
            // broken one fails at once.
            if (!held_.empty() && (!cut || last))
                return Fail(ProblemKind::kEncodingBroken, {EncodingName()});
            return true;
        }
        case Encoding::kUtf16Le:
        case Encoding::kUtf16Be: {
            const bool little = encoding_ == Encoding::kUtf16Le;
            std::string turned;
            std::size_t at = 0;
            // An odd last byte stays in held_ until its other half arrives.
            for (; at + 1 < held_.size(); at += 2) {
                const auto unit =
                    static_cast<char16_t>(little ? Byte(held_, at) | Byte(held_, at + 1) << 8
                                                 : Byte(held_, at) << 8 | Byte(held_, at + 1));
                const bool high = unit >= 0xD800 && unit <= 0xDBFF;
                const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
                if (highSurrogate_ != 0) {
                    if (!low) {
                        // What was converted before the fault goes out first, so that Fail reports
                        // the right line.
                        Emit(turned, out);
                        return Fail(ProblemKind::kEncodingBroken, {EncodingName()});
                    }
                    // D83D then DE00 gives 10000 + F400 + 200 = 1F600 (hex). The high half is kept
                    // in a member, so a pair split between two pieces still joins.
                    AppendUtf8(0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) +
                                   (unit - 0xDC00),
                               turned);
                    highSurrogate_ = 0;
                } else if (high) {
                    highSurrogate_ = unit;
                } else if (low) {
                    Emit(turned, out);
                    return Fail(ProblemKind::kEncodingBroken, {EncodingName()});
                } else {
                    AppendUtf8(unit, turned);
                }
            }
            Emit(turned, out);
            held_.erase(0, at);
            return true;
        }
        case Encoding::kUndecided:
            break;
    }
    return true;
}

// A mark at the start tells the encoding, and a workbook is known by its first bytes; else the
// text is ASCII until the first byte that is not.
bool TextDecoder::DecideStart(bool last) {
    static constexpr std::string_view kZip = "PK\x03\x04";
    static constexpr std::string_view kEmptyZip = "PK\x05\x06";
    static constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // Eight bytes are enough for the longest signature; a shorter text is judged only when it
    // ends.
    if (held_.size() < kCompoundFile.size() && !last)
        return false;
    if (StartsWith(held_, kZip) || StartsWith(held_, kEmptyZip))
        return Fail(ProblemKind::kZipWorkbook);
    if (StartsWith(held_, kCompoundFile))
        return Fail(ProblemKind::kOldWorkbook);
    const std::pair<std::string_view, Encoding> marks[] = {
        {"\xEF\xBB\xBF", Encoding::kUtf8},
        {"\xFF\xFE", Encoding::kUtf16Le},
        {"\xFE\xFF", Encoding::kUtf16Be},
    };
    for (const auto& [mark, encoding] : marks) {
        if (StartsWith(held_, mark)) {
            // The mark is dropped and never reaches the output.
            held_.erase(0, mark.size());
            encoding_ = encoding;
            stage_ = Stage::kDecided;
            return true;
        }
    }
    stage_ = Stage::kAscii;
    return true;
}

bool TextDecoder::DecideWindow(bool last) {
    if (held_.size() < kWindow && !last)
        return false;
    const std::string_view window = std::string_view(held_).substr(0, kWindow);
    // Only when the window reaches the end of the text is a character cut at its end an error.
    const bool whole = last && held_.size() <= kWindow;
    // UTF-8 must be tried first, since its bytes often fit GB18030 too: E4 B8 AD E6 96 87 is two
    // characters in one and three pairs in the other. The reverse is rarer: D6 D0 fails as UTF-8
    // because D0 can't continue a character.
    if (Reads(window, &Utf8Length, whole))
        encoding_ = Encoding::kUtf8;
    else if (Reads(window, &Gb18030Length, whole))
        encoding_ = Encoding::kGb18030;
    else
        return Fail(ProblemKind::kNotText);
    // The choice is final: later bytes that don't fit it are reported as broken, and the other
    // encoding isn't tried.
    stage_ = Stage::kDecided;
    return true;
}

}  // namespace backtest
