#pragma once
// A content bundle on disk: a POSIX tar archive (ustar or pax, plain or gzip-compressed), read with libarchive. It
// unpacks into a folder of its own, a few entries at a time so that a large bundle spreads over frames. Archives
// come from the network, so every entry is checked before anything is written: only plain files and folders with
// relative paths inside the folder, within the size and count limits. The first bad entry refuses the whole
// archive; what was unpacked so far is removed, and an earlier copy of the folder stays as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct archive;

namespace Tessaril::Assets {

struct BundleLimits {
    std::uint64_t maxArchiveBytes = 64ull << 20;  // the archive file itself, bytes
    std::uint64_t maxEntryBytes = 16ull << 20;    // one unpacked file, bytes
    std::uint64_t maxTotalBytes = 64ull << 20;    // all unpacked files together, bytes
    std::size_t maxEntries = 2000;                // files and folders
    std::size_t maxPathLength = 400;              // characters of an entry's path
};

class BundleArchive {
public:
    enum class Step { More, Done, Failed };

    BundleArchive(std::filesystem::path archive, std::filesystem::path folder, BundleLimits limits = {});
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    // Unpacks up to `entries` more entries. Done: the folder holds the whole archive; Failed: error() says why and
    // nothing of this archive is left on disk.
    Step Unpack(int entries);
    // Unpack until the end.
    Step UnpackAll();
    // 0..1: how much of the archive file has been read.
    float Progress() const;
    const std::string& error() const { return error_; }
    // Stops and removes what was unpacked so far (a load abandoned half-way).
    void Abandon();

    // A tar archive (pax, gzip-compressed on request) of the given entries, for the sandbox server and tests. Entries
    // with a path ending in
    // '/' are folders; `link` makes a link to that path instead of a file, symbolic or hard (tests of refused
    // archives).
    struct Entry {
        std::string path;
        std::string data;
        std::string link;
        bool hardLink = false;
    };
    static std::string Pack(const std::vector<Entry>& entries, bool gzip = false);
    // Every file under `folder`, as entries with paths relative to it, in a stable order.
    static std::vector<Entry> FolderEntries(const std::filesystem::path& folder);

private:
    bool Open();
    bool Fail(std::string reason);
    // The entry's path inside the folder, or empty after Fail.
    std::filesystem::path CheckedPath(const char* name);

    std::filesystem::path archivePath_;
    std::filesystem::path folder_;
    std::filesystem::path staging_;
    BundleLimits limits_;
    archive* archive_ = nullptr;
    std::uint64_t archiveBytes_ = 0;
    std::uint64_t unpackedBytes_ = 0;
    std::size_t entries_ = 0;
    bool opened_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace Tessaril::Assets
