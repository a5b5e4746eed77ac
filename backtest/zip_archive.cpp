/*
 * Turns an archive's bytes into a list of members and unpacks them one piece at a time. The
 * archive is opened first: its end record leads to the directory, and each directory entry to a
 * local header and from there to the member's data, kept as a view. A stream copies that view with
 * the size and checksum from the directory, so it depends on the bytes and not on the archive
 * object. Faults met while streaming are kept in the stream, so a caller pulls pieces until it
 * gets false and then asks for the fault.
 */
#include "backtest/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace backtest {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// Little-endian, built from the highest byte down: 50 4B 03 04 gives 0x04034b50. Nothing is
// checked here, so the caller must know that `width` bytes (at most 4) lie at `at`.
std::uint32_t Le(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i > 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
    return value;
}

std::uint16_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(Le(bytes, at, 2));
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return Le(bytes, at, 4);
}

// Whether [at, at + size) lies inside `bytes`.
bool Inside(std::string_view bytes, std::uint64_t at, std::uint64_t size) {
    // Subtracting after the first test, rather than adding `at` and `size`, keeps huge values from
    // wrapping round to a small sum.
    return at <= bytes.size() && size <= bytes.size() - at;
}

}  // namespace

// Lives on the heap because zlib's state points back to its z_stream: moving a Stream moves only
// the pointer. `ready` keeps inflateEnd from running on a stream that was never set up.
struct ZipArchive::Stream::Inflater {
    z_stream z{};
    bool ready = false;
    ~Inflater() {
        if (ready)
            inflateEnd(&z);
    }
};

// Defaulted here and not in the header, since the unique_ptr needs the complete Inflater to
// destroy it.
ZipArchive::Stream::Stream(Stream&&) noexcept = default;
ZipArchive::Stream& ZipArchive::Stream::operator=(Stream&&) noexcept = default;
ZipArchive::Stream::~Stream() = default;

ZipFault ZipArchive::Open(std::string_view bytes) {
    bytes_ = bytes;
    members_.clear();
    if (bytes.size() < kEndSize)
        return ZipFault::kCorrupt;
    // The end record is the last thing in the archive but for its comment.
    std::size_t end = std::string_view::npos;
    const std::size_t lowest =
        bytes.size() - kEndSize > kMaxComment ? bytes.size() - kEndSize - kMaxComment : 0;
    // Searches backwards, so the last signature wins. In 100 bytes the first place tried is 78,
    // the last where 22 bytes still fit.
    for (std::size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
        if (U32(bytes, at) == kEndSignature) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos)
        return ZipFault::kCorrupt;
    const std::uint16_t count = U16(bytes, end + 10);
    const std::uint32_t directorySize = U32(bytes, end + 12);
    const std::uint32_t directory = U32(bytes, end + 16);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directory == 0xFFFFFFFF)
        return ZipFault::kUnsupported;  // zip64
    if (U16(bytes, end + 4) != 0 || U16(bytes, end + 6) != 0)
        return ZipFault::kUnsupported;  // split over several disks
    if (!Inside(bytes, directory, directorySize))
        return ZipFault::kCorrupt;

    std::size_t at = directory;
    const std::size_t directoryEnd = directory + directorySize;
    for (std::uint16_t i = 0; i < count; ++i) {
        // The fixed part must fit before any field of it is read; the variable lengths are checked
        // once they are known.
        if (at + kEntrySize > directoryEnd || U32(bytes, at) != kEntrySignature)
            return ZipFault::kCorrupt;
        Member m;
        const std::uint16_t flags = U16(bytes, at + 8);
        m.method = U16(bytes, at + 10);
        m.crc = U32(bytes, at + 16);
        m.compressed = U32(bytes, at + 20);
        m.size = U32(bytes, at + 24);
        const std::size_t nameLength = U16(bytes, at + 28);
        const std::size_t extra = U16(bytes, at + 30);
        const std::size_t comment = U16(bytes, at + 32);
        const std::uint32_t local = U32(bytes, at + 42);
        if (at + kEntrySize + nameLength + extra + comment > directoryEnd)
            return ZipFault::kCorrupt;
        m.name.assign(bytes.substr(at + kEntrySize, nameLength));
        // Entries vary in length: an 11-byte name with no extra field or comment moves on by 57.
        at += kEntrySize + nameLength + extra + comment;
        if ((flags & 1) != 0 || m.compressed == 0xFFFFFFFF || m.size == 0xFFFFFFFF ||
            local == 0xFFFFFFFF)
            return ZipFault::kUnsupported;  // encrypted, or zip64
        if (!Inside(bytes, local, kLocalSize) || U32(bytes, local) != kLocalSignature)
            return ZipFault::kCorrupt;
        // The local header has its own name and extra lengths, which may differ from the
        // directory's. With a header at 0, a 19-byte name and no extra field, the data starts at
        // 49. The sum is made in 64 bits so that it can't wrap.
        const std::uint64_t data =
            std::uint64_t{local} + kLocalSize + U16(bytes, local + 26) + U16(bytes, local + 28);
        if (!Inside(bytes, data, m.compressed))
            return ZipFault::kCorrupt;
        m.data =
            bytes.substr(static_cast<std::size_t>(data), static_cast<std::size_t>(m.compressed));
        members_.push_back(std::move(m));
    }
    return ZipFault::kNone;
}

// Names are compared exactly, and of duplicates the first in the directory wins. The pointer holds
// until the archive is opened again.
const ZipArchive::Member* ZipArchive::Find(std::string_view name) const {
    const auto it = std::ranges::find_if(members_, [&](const Member& m) { return m.name == name; });
    return it == members_.end() ? nullptr : &*it;
}

bool ZipArchive::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

std::uint64_t ZipArchive::CompressedSize(std::string_view name) const {
    const Member* m = Find(name);
    return m == nullptr ? 0 : m->compressed;
}

ZipArchive::Stream ZipArchive::Open(std::string_view name, std::uint64_t limit) const {
    Stream s;
    const Member* m = Find(name);
    if (m == nullptr) {
        s.End(ZipFault::kCorrupt);
        return s;
    }
    s.data_ = m->data;
    s.size_ = m->size;
    s.crc_ = m->crc;
    s.limit_ = limit;
    if (m->method == kStored) {
        s.stored_ = true;
        if (m->compressed != m->size)
            s.End(ZipFault::kCorrupt);
    } else if (m->method != kDeflated) {
        s.End(ZipFault::kUnsupported);
    } else {
        s.inflater_ = std::make_unique<Stream::Inflater>();
        // Raw deflate, as zip stores it: no zlib header.
        if (inflateInit2(&s.inflater_->z, -MAX_WBITS) != Z_OK)
            s.End(ZipFault::kCorrupt);
        else
            s.inflater_->ready = true;
    }
    // Refuses early on the size the directory claims; Next still counts what really comes out. An
    // earlier fault is left as it is.
    if (!s.done_ && m->size > limit)
        s.End(ZipFault::kTooLarge);
    return s;
}

// Returns false so that Next can record a fault and stop in one statement; zlib's memory is freed
// at once.
bool ZipArchive::Stream::End(ZipFault fault) {
    done_ = true;
    fault_ = fault;
    inflater_.reset();
    return false;
}

// Once the inflater is gone, at the end or after a fault, all the data counts as used.
std::uint64_t ZipArchive::Stream::Consumed() const {
    if (stored_)
        return at_;
    return inflater_ ? inflater_->z.total_in : data_.size();
}

// False doesn't mean that nothing was appended: a piece that fails a check stays in `out`, so the
// fault must be looked at before the bytes are used.
bool ZipArchive::Stream::Next(std::string& out, std::size_t most) {
    if (done_)
        return false;
    const std::size_t start = out.size();
    const std::uint64_t room = limit_ - produced_;
    // One byte beyond the room is asked for, to tell a member that ends at the limit from one that
    // goes on. With a limit of 10 and 10 produced, an eleventh byte gives kTooLarge.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(most, room + 1));
    if (stored_) {
        const std::size_t n = std::min(wanted, data_.size() - at_);
        out.append(data_.substr(at_, n));
        at_ += n;
    } else {
        z_stream& z = inflater_->z;
        out.resize(start + wanted);
        // Fed at most the rest of its data, a zlib-sized piece at a time.
        const std::size_t offset = static_cast<std::size_t>(z.total_in);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.data() + offset));
        z.avail_in = static_cast<uInt>(
            std::min<std::size_t>(data_.size() - offset, std::numeric_limits<uInt>::max()));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        z.avail_out = static_cast<uInt>(wanted);
        const int status = inflate(&z, Z_NO_FLUSH);
        // Cuts off the part zlib left unfilled: 65536 wanted with 65000 still free keeps 536.
        out.resize(start + wanted - z.avail_out);
        if (status == Z_STREAM_END) {
            // Compressed bytes left over after the stream's own end mean the directory's size is
            // wrong.
            if (z.total_in != data_.size())
                return End(ZipFault::kCorrupt);
        } else if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_out == 0)) {
            return End(ZipFault::kCorrupt);
        } else if (out.size() == start) {
            return End(ZipFault::kCorrupt);  // no progress: the data ended before the member
        }
        if (status == Z_STREAM_END)
            inflater_.reset();
    }
    const std::size_t got = out.size() - start;
    produced_ += got;
    if (produced_ > limit_)
        return End(ZipFault::kTooLarge);
    running_ = static_cast<std::uint32_t>(crc32(
        running_, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(got)));
    const bool finished = stored_ ? at_ == data_.size() : inflater_ == nullptr;
    if (finished) {
        done_ = true;
        if (produced_ != size_ || running_ != crc_)
            fault_ = ZipFault::kCorrupt;
        return got > 0 && fault_ == ZipFault::kNone;
    }
    // More than the directory promised, with the end not yet reached, can't come right later.
    if (produced_ > size_)
        return End(ZipFault::kCorrupt);
    return true;
}

// Appends to `out` without clearing it, and leaves there what was unpacked before a fault.
ZipFault ZipArchive::Read(std::string_view name, std::uint64_t limit, std::string& out) const {
    Stream s = Open(name, limit);
    while (s.Next(out)) {
    }
    return s.Fault();
}

}  // namespace backtest
