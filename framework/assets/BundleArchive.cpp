/*
 * Unpacks a tar archive, plain or gzipped, in steps of a few entries, so that a caller can spread
 * the work over time. The first Unpack opens the archive; each call then reads headers, checks the
 * path, kind and size of each entry and writes the contents to a staging folder beside the
 * destination. Only when the archive's end is reached does the staging folder take the
 * destination's name, so a partly unpacked bundle never appears there. Any refusal goes through
 * Fail, which keeps the reason and clears up. Pack and FolderEntries go the other way, from
 * entries or a folder to archive bytes.
 */
#include "framework/assets/BundleArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Tessaril::Assets {

// Touches no files. The suffix is added to the folder's own name, so "cache/b" is staged in its
// sibling "cache/b.part" and the closing rename stays within one parent folder.
BundleArchive::BundleArchive(fs::path archive, fs::path folder, BundleLimits limits)
    : archivePath_(std::move(archive)), folder_(std::move(folder)), limits_(limits) {
    staging_ = folder_;
    staging_ += ".part";
}

BundleArchive::~BundleArchive() {
    if (!finished_) Abandon();
}

// Shared end for failure and early destruction. The staging folder is removed only if Open has
// begun, so an object that was never used deletes nothing on disk.
void BundleArchive::Abandon() {
    if (archive_) {
        archive_read_free(archive_);
        archive_ = nullptr;
    }
    std::error_code ec;
    if (opened_) fs::remove_all(staging_, ec);
    finished_ = true;
}

// Takes the reason as its own string because callers build it from archive_error_string, whose
// text belongs to the archive that Abandon frees. Returns false so that Open can return the result
// directly.
bool BundleArchive::Fail(std::string reason) {
    error_ = std::move(reason);
    Abandon();
    return false;
}

bool BundleArchive::Open() {
    opened_ = true;
    std::error_code ec;
    archiveBytes_ = fs::file_size(archivePath_, ec);
    if (ec) return Fail("the archive " + archivePath_.string() + " cannot be read");
    if (archiveBytes_ > limits_.maxArchiveBytes)
        return Fail("the archive is larger than " + std::to_string(limits_.maxArchiveBytes) + " bytes");
    fs::remove_all(staging_, ec);  // left by a run that stopped half-way
    fs::create_directories(staging_, ec);
    // Judges only the creation, since create_directories has overwritten whatever the removal
    // before it left in ec.
    if (ec) return Fail("the folder " + staging_.string() + " cannot be created: " + ec.message());
    archive_ = archive_read_new();
    archive_read_support_format_tar(archive_);
    archive_read_support_filter_gzip(archive_);
    archive_read_support_filter_none(archive_);
    if (archive_read_open_filename(archive_, archivePath_.c_str(), 64 * 1024) != ARCHIVE_OK)
        return Fail(std::string("not a tar archive, or a damaged one: ") + archive_error_string(archive_));
    return true;
}

// Rebuilds the entry's name from its parts, so "a//./b/" becomes "a/b". An empty result means that
// Fail has already run; a name such as "./", which leaves no parts, gives "." for the bundle's
// root, to keep the two cases apart.
fs::path BundleArchive::CheckedPath(const char* name) {
    if (!name || !*name) {
        Fail("an entry has no name");
        return {};
    }
    const std::string path = name;
    const std::string quoted = "entry \"" + path + "\": ";
    if (path.size() > limits_.maxPathLength) {
        Fail(quoted + "its path is longer than " + std::to_string(limits_.maxPathLength) + " characters");
        return {};
    }
    if (path.front() == '/' || path.find('\\') != std::string::npos || path.find(':') != std::string::npos) {
        Fail(quoted + "an absolute path");
        return {};
    }
    fs::path relative;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            Fail(quoted + "a path leading out of the bundle (\"..\")");
            return {};
        }
        relative /= part;
    }
    return relative.empty() ? fs::path(".") : relative;
}

BundleArchive::Step BundleArchive::Unpack(int entries) {
    // Calls after the end repeat the outcome: a recorded error means failure, none means the
    // folder is in place.
    if (finished_) return error_.empty() ? Step::Done : Step::Failed;
    if (!opened_ && !Open()) return Step::Failed;
    std::vector<char> buffer(64 * 1024);
    for (int i = 0; i < entries; ++i) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(archive_, &entry);
        if (r == ARCHIVE_EOF) {
            archive_read_free(archive_);
            archive_ = nullptr;
            std::error_code ec;
            // A folder cannot be renamed onto one that has contents, so the previous copy goes
            // first, and only once the whole archive has been read.
            fs::remove_all(folder_, ec);
            fs::rename(staging_, folder_, ec);
            if (ec) {
                Fail("the folder " + folder_.string() + " cannot be put in place: " + ec.message());
                return Step::Failed;
            }
            finished_ = true;
            return Step::Done;
        }
        // Codes below ARCHIVE_WARN are failures; an entry read with a mere warning is still
        // unpacked.
        if (r < ARCHIVE_WARN) {
            Fail(std::string("not a tar archive, or a damaged one: ") + archive_error_string(archive_));
            return Step::Failed;
        }
        // Folders count too. With a limit of 3, the fourth header is refused before its path is
        // looked at.
        if (++entries_ > limits_.maxEntries) {
            Fail("more than " + std::to_string(limits_.maxEntries) + " entries");
            return Step::Failed;
        }
        const fs::path relative = CheckedPath(archive_entry_pathname(entry));
        if (relative.empty()) return Step::Failed;
        const std::string quoted = "entry \"" + relative.generic_string() + "\": ";
        const auto type = archive_entry_filetype(entry);
        // A link could point outside the staging folder, and a later entry written through it
        // would land there. Hard links need their own test because their entries can carry the
        // type of a regular file, as those from Pack do.
        if (archive_entry_hardlink(entry) || type == AE_IFLNK) {
            Fail(quoted + "a link");
            return Step::Failed;
        }
        std::error_code ec;
        const fs::path target = staging_ / relative;
        if (type == AE_IFDIR) {
            fs::create_directories(target, ec);
            if (ec) {
                Fail(quoted + "the folder cannot be created: " + ec.message());
                return Step::Failed;
            }
            continue;
        }
        if (type != AE_IFREG || relative == ".") {
            Fail(quoted + "not a plain file or folder");
            return Step::Failed;
        }
        // An entry without a size counts as 0 here, which leaves the running count in the read
        // loop to bound it.
        const auto declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared < 0 || static_cast<std::uint64_t>(declared) > limits_.maxEntryBytes) {
            Fail(quoted + "larger than " + std::to_string(limits_.maxEntryBytes) + " bytes");
            return Step::Failed;
        }
        // Tested before the file is created: with a total limit of 100 and 70 already unpacked, a
        // declared 40 is refused.
        if (unpackedBytes_ + static_cast<std::uint64_t>(declared) > limits_.maxTotalBytes) {
            Fail(quoted + "the bundle unpacks to more than " + std::to_string(limits_.maxTotalBytes) + " bytes");
            return Step::Failed;
        }
        // An archive need not list a folder before the files in it.
        fs::create_directories(target.parent_path(), ec);
        std::FILE* out = ec ? nullptr : std::fopen(target.c_str(), "wb");
        if (!out) {
            Fail(quoted + "cannot be written");
            return Step::Failed;
        }
        std::uint64_t written = 0;
        bool ok = true;
        for (;;) {
            const la_ssize_t n = archive_read_data(archive_, buffer.data(), buffer.size());
            if (n == 0) break;
            // What arrives is counted too: the sizes in the headers are only claims.
            if (n < 0 || (written += static_cast<std::uint64_t>(n)) > limits_.maxEntryBytes ||
                std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
                ok = false;
                break;
            }
        }
        // Closing flushes buffered data, so a full disk may show only here. It also comes before
        // the check of ok, so the file is closed on failure as well.
        const bool closed = std::fclose(out) == 0;
        if (!ok || !closed) {
            Fail(quoted + (written > limits_.maxEntryBytes ? "larger than its limit" : "cannot be read or written"));
            return Step::Failed;
        }
        unpackedBytes_ += written;
    }
    // The end is noticed only when the next header is asked for: an archive of exactly 64 entries
    // gives More to Unpack(64) and Done to the call after it.
    return Step::More;
}

BundleArchive::Step BundleArchive::UnpackAll() {
    Step step;
    while ((step = Unpack(64)) == Step::More) {
    }
    return step;
}

float BundleArchive::Progress() const {
    if (finished_) return 1;
    if (!archive_ || archiveBytes_ == 0) return 0;
    // Filter -1 counts the bytes taken from the file itself, before decompression, which matches
    // archiveBytes_: 500 read of 2000 gives 0.25.
    const auto read = archive_filter_bytes(archive_, -1);
    return std::clamp(static_cast<float>(static_cast<double>(read) / static_cast<double>(archiveBytes_)), 0.0f, 1.0f);
}

namespace {

// Write callback for libarchive; returning the full size reports that everything was taken.
la_ssize_t AppendToString(struct archive*, void* target, const void* data, size_t size) {
    static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

}  // namespace

// The entry's fields choose its kind: a link target makes a hard or symbolic link, a trailing
// slash a folder, anything else a file. Unpack refuses both kinds of link.
std::string BundleArchive::Pack(const std::vector<Entry>& entries, bool gzip) {
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    if (gzip) archive_write_add_filter_gzip(a);
    // A value of 1 leaves the last block unpadded.
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open(a, &out, nullptr, AppendToString, nullptr);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        if (!e.link.empty() && e.hardLink) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_hardlink(entry, e.link.c_str());
        } else if (!e.link.empty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.link.c_str());
        } else if (!e.path.empty() && e.path.back() == '/') {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // The size must be set before the header is written, since tar stores it there, ahead
            // of the data.
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        }
        archive_write_header(a, entry);
        if (!e.data.empty() && e.link.empty()) archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

std::vector<BundleArchive::Entry> BundleArchive::FolderEntries(const fs::path& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list. Only files become entries, so empty
    // folders are left out.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // is_regular_file follows links, hence the separate test for them first.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        out.push_back({it->path().lexically_relative(folder).generic_string(), data.str(), {}, false});
    }
    // Directory iteration has no fixed order; sorting gives the same files the same sequence each
    // time.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return out;
}

}  // namespace Tessaril::Assets
