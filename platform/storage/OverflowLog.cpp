/*
 * Holds groups of key-value changes in a file as a run of numbered, checksummed records. Append
 * encodes a record and writes it behind the last good one; Read decodes from the start, stops at
 * the first record that is damaged or out of order, and returns those numbered above the caller's
 * mark. Read also sets the offset and number from which Append continues, so it has to run before
 * appending to a file that already holds records. Remove deletes the file and starts again at
 * offset 0, while the numbering goes on. The class takes no lock of its own.
 */
#include "platform/storage/OverflowLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace platform {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // One step per bit, lowest bit first, with the reflected polynomial of the common CRC-32.
        // The table is built at compile time.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(const char* data, std::size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    // With the starting value and this final inversion, empty data gives 0.
    return c ^ 0xFFFFFFFFu;
}

// A change's kind in the file: 0 erases the key, the others store a value of KeyValueStore::Type + 1.
constexpr uint8_t kErase = 0;
// Four bytes of payload length, then four of checksum; Encode and Decode both rely on this layout.
constexpr std::size_t kHeaderBytes = 8;
// Far above any record the store makes; a longer length is damage, not data.
constexpr uint32_t kMaxPayload = 1u << 30;

void PutU32(std::string& out, uint32_t v) {
    // Lowest byte first, whatever the machine's byte order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, uint64_t v) {
    PutU32(out, static_cast<uint32_t>(v));
    PutU32(out, static_cast<uint32_t>(v >> 32));
}

void PutText(std::string& out, std::string_view text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

// Reads forward through a payload; every read fails (and stays failed) past its end.
class Reader {
public:
    Reader(const char* data, std::size_t size) : at_(data), end_(data + size) {}
    bool ok() const { return ok_; }
    bool done() const { return at_ == end_; }
    uint8_t U8() {
        if (!Need(1)) return 0;
        return static_cast<uint8_t>(*at_++);
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        // The inner cast to an unsigned byte matters: a negative char would otherwise spread its
        // sign over the higher bits.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(at_[i])) << (8 * i);
        at_ += 4;
        return v;
    }
    uint64_t U64() {
        // Read in a statement of its own, because the operands of | may be evaluated in either
        // order and the low half comes first in the file.
        const uint64_t low = U32();
        return low | static_cast<uint64_t>(U32()) << 32;
    }
    std::string Text() {
        const uint32_t n = U32();
        if (!Need(n)) return {};
        std::string s(at_, n);
        at_ += n;
        return s;
    }

private:
    bool Need(std::size_t n) {
        // Once false, ok_ stays false, so callers can read several fields and check once.
        // Comparing with the bytes left avoids forming a pointer beyond the end.
        ok_ = ok_ && static_cast<std::size_t>(end_ - at_) >= n;
        return ok_;
    }
    const char* at_;
    const char* end_;
    bool ok_ = true;
};

}  // namespace

OverflowLog::OverflowLog(std::filesystem::path file) : file_(std::move(file)) {}

OverflowLog::~OverflowLog() {
    if (fd_ >= 0) close(fd_);
}

void OverflowLog::Encode(const Record& record, std::string& out) {
    out.clear();
    // Leaves room for the header, which is filled in last, when the payload's length and checksum
    // are known.
    out.resize(kHeaderBytes);
    PutU64(out, record.number);
    out.push_back(record.eraseAllFirst ? 1 : 0);
    PutU32(out, static_cast<uint32_t>(record.changes.size()));
    for (const KeyValueStore::Change& change : record.changes) {
        // Int, float and text become kinds 1, 2 and 3. An int under the key "a" takes 1 + 5 + 4
        // bytes; with the 13 fixed payload bytes and the header, the whole record is 31.
        out.push_back(static_cast<char>(change.value ? change.value->index() + 1 : kErase));
        PutText(out, change.key);
        if (!change.value) continue;
        switch (change.value->index()) {
            case 0:
                PutU32(out, static_cast<uint32_t>(std::get<0>(*change.value)));
                break;
            case 1:
                // Stores the float's exact bits, so it reads back unchanged: 1.0 is kept as
                // 0x3F800000.
                PutU32(out, std::bit_cast<uint32_t>(std::get<1>(*change.value)));
                break;
            default:
                PutText(out, std::get<2>(*change.value));
                break;
        }
    }
    const std::size_t payload = out.size() - kHeaderBytes;
    std::string header;
    PutU32(header, static_cast<uint32_t>(payload));
    PutU32(header, Crc32(out.data() + kHeaderBytes, payload));
    std::memcpy(out.data(), header.data(), kHeaderBytes);
}

std::size_t OverflowLog::Decode(const char* data, std::size_t size, Record& record) {
    Reader header(data, size);
    const uint32_t length = header.U32();
    const uint32_t crc = header.U32();
    // The order of the tests matters: ok() proves at least eight bytes are there, so the
    // subtraction cannot wrap below zero.
    if (!header.ok() || length > kMaxPayload || size - kHeaderBytes < length) return 0;
    const char* payload = data + kHeaderBytes;
    if (Crc32(payload, length) != crc) return 0;
    Reader in(payload, length);
    record = {};
    record.number = in.U64();
    const uint8_t flags = in.U8();
    record.eraseAllFirst = flags == 1;
    const uint32_t count = in.U32();
    // Eight zero bytes pass the length and checksum tests, since the checksum of nothing is 0;
    // they are turned away here because an empty payload has no number.
    if (!in.ok() || flags > 1) return 0;
    // Stopping at the first failed read keeps a wrong count from looping far beyond the payload.
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        KeyValueStore::Change change;
        const uint8_t kind = in.U8();
        change.key = in.Text();
        switch (kind) {
            case kErase:
                break;
            case 1:
                change.value.emplace(std::in_place_index<0>, static_cast<int>(in.U32()));
                break;
            case 2:
                change.value.emplace(std::in_place_index<1>, std::bit_cast<float>(in.U32()));
                break;
            case 3:
                change.value.emplace(std::in_place_index<2>, in.Text());
                break;
            default:
                return 0;
        }
        record.changes.push_back(std::move(change));
    }
    // A record whose checksum holds but whose contents do not parse to its exact end was not written by us.
    if (!in.ok() || !in.done()) return 0;
    return kHeaderBytes + length;
}

std::vector<OverflowLog::Record> OverflowLog::Read(uint64_t folded) {
    std::vector<Record> held;
    size_ = 0;
    last_ = folded;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return held;  // no file: nothing was held
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    uint64_t previous = 0;
    while (at < bytes.size()) {
        Record record;
        const std::size_t used = Decode(bytes.data() + at, bytes.size() - at, record);
        // Numbers must rise, which also rules out 0. This ends the read at leftovers: if record 6
        // was written over the start of a file holding 1 to 5, an old record found behind it has a
        // lower number.
        if (used == 0 || record.number <= previous) break;
        previous = record.number;
        at += used;
        // Records up to the mark are passed over but still checked, as the next one can only be
        // found through their length.
        if (record.number > folded) held.push_back(std::move(record));
    }
    if (!held.empty()) {
        // Appending continues after the last readable record and so overwrites a damaged tail.
        // When nothing is held, the offset stays 0 and the old records are written over.
        size_ = static_cast<int64_t>(at);
        last_ = held.back().number;
    }
    return held;
}

bool OverflowLog::Create() {
    // Opened without O_TRUNC, so records from an earlier run stay in place. An open descriptor is
    // reused.
    if (fd_ < 0) fd_ = open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

bool OverflowLog::Append(Record& record) {
    if (!Create()) return false;
    record.number = last_ + 1;
    Encode(record, buffer_);
    std::size_t written = 0;
    while (written < buffer_.size()) {
        // pwrite may store fewer bytes than asked, hence the loop; the offset is given outright,
        // so the descriptor's own position plays no part.
        const ssize_t n = pwrite(fd_, buffer_.data() + written, buffer_.size() - written,
                                 static_cast<off_t>(size_ + static_cast<int64_t>(written)));
        if (n < 0 && errno == EINTR) continue;
        // A record written in part fails its checksum, so it and what follows are not read back.
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    // Offset and number move only after the whole record is written. After a failure the next
    // Append uses the same place and number again, covering the partial bytes.
    size_ += static_cast<int64_t>(buffer_.size());
    last_ = record.number;
    return true;
}

void OverflowLog::Remove() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    unlink(file_.c_str());
    // last_ is kept on purpose of order: the next record gets a higher number than those removed,
    // so a reader with an older mark still accepts it.
    size_ = 0;
}

}  // namespace platform
