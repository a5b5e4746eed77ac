// The members of a zip archive (an Excel workbook is one) read from its bytes in memory, with
// zlib for the compressed ones. Nothing in the archive is trusted: every offset and size is
// checked against the bytes there are, a member is inflated a piece at a time up to a limit the
// caller sets (no more is ever produced, whatever the archive claims), and its checksum and
// size are compared at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace backtest {

enum class ZipFault {
    kNone,
    kCorrupt,      // the directory or a member's data is broken, or its checksum is wrong
    kUnsupported,  // encrypted, zip64, or compressed by a method other than deflate
    kTooLarge,     // a member would inflate beyond the limit given
};

class ZipArchive {
  public:
    // Reads the archive's directory from `bytes`, which must outlive the archive. What it keeps
    // of each member (its name) lies inside the bytes, so it never takes more than they do.
    ZipFault Open(std::string_view bytes);

    bool Has(std::string_view name) const;
    // The compressed size of a member, 0 when there is none.
    std::uint64_t CompressedSize(std::string_view name) const;

    // A member's bytes, inflated a piece at a time.
    class Stream {
      public:
        Stream(Stream&&) noexcept;
        Stream& operator=(Stream&&) noexcept;
        ~Stream();
        // Appends up to `most` more bytes to `out`; false at the end or at a fault.
        bool Next(std::string& out, std::size_t most = 64 * 1024);
        ZipFault Fault() const { return fault_; }
        // How many compressed bytes have been used so far.
        std::uint64_t Consumed() const;

      private:
        friend class ZipArchive;
        struct Inflater;
        Stream() = default;
        bool End(ZipFault fault);

        std::string_view data_;  // the compressed bytes
        bool stored_ = false;
        std::uint64_t size_ = 0;   // as the directory says
        std::uint32_t crc_ = 0;    // as the directory says
        std::uint64_t limit_ = 0;  // of what is produced
        std::uint64_t produced_ = 0;
        std::uint32_t running_ = 0;  // the checksum so far
        std::size_t at_ = 0;         // of a stored member
        bool done_ = false;
        ZipFault fault_ = ZipFault::kNone;
        std::unique_ptr<Inflater> inflater_;
    };

    // The member `name` (which must be there) read up to `limit` bytes.
    Stream Open(std::string_view name, std::uint64_t limit) const;
    // The whole member into `out`, at most `limit` bytes.
    ZipFault Read(std::string_view name, std::uint64_t limit, std::string& out) const;

  private:
    struct Member {
        std::string name;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0;
        std::uint64_t size = 0;
        std::string_view data;  // found through the member's local header
    };
    const Member* Find(std::string_view name) const;

    std::string_view bytes_;
    std::vector<Member> members_;
};

}  // namespace backtest
