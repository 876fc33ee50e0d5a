#pragma once
// The key-value store's overflow file ("<database>-overflow"): where writes go while a checkpoint holds the database's
// write gate, so that they return at once instead of waiting out the checkpoint's disk syncs. The next write that
// gets the gate folds every held record into the database in one transaction, which also stores the number of the
// last record folded; the file then starts over from its beginning, written over in place (emptying it would cost
// the writer a file-system transaction). Opening the store reads whatever a killed process left in it.
//
// A record is one call of the backend (a put, an erase, a group, an erase of everything), written with one call to
// the file, as [payload length][CRC-32 of the payload][payload], little-endian; the payload starts with the record's
// number, one more than the last. Reading takes records from the start while they are whole and their numbers
// rise: a record cut short by a kill, or the older records that a fresh start has not yet written over, end it.
// Of those, the records numbered above the database's last folded one are the held ones.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"

namespace platform {

class OverflowLog {
public:
    struct Record {
        uint64_t number = 0;  // given by Append
        bool eraseAllFirst = false;
        std::vector<KeyValueStore::Change> changes;
    };

    static constexpr const char* kSuffix = "-overflow";

    // Nothing is opened or made until the first Append.
    explicit OverflowLog(std::filesystem::path file);
    ~OverflowLog();
    OverflowLog(const OverflowLog&) = delete;
    OverflowLog& operator=(const OverflowLog&) = delete;

    // The records of the file numbered above `folded`, in order; appends go on after them (or start over when
    // there are none). Call once, before Append.
    std::vector<Record> Read(uint64_t folded);
    // Opens (or makes) the file for appending now, so that the first held write does not pay for making it while
    // a checkpoint syncs the disk. False when it cannot be made; Append tries again.
    bool Create();
    // Numbers the record and writes it after the last one (making the file if need be); false, with the file's
    // records as they were, when it cannot be written.
    bool Append(Record& record);
    // Every record so far is folded in: the next one is written from the file's start.
    void StartOver() { size_ = 0; }
    // Bytes of the held records.
    int64_t size() const { return size_; }
    // The number of the last record appended (or read, or folded before).
    uint64_t lastNumber() const { return last_; }
    // Removes the file (when the store closes with nothing held).
    void Remove();

    const std::filesystem::path& file() const { return file_; }

    // The bytes of one record as the file holds them, and the reverse; Decode returns the length used from `data`,
    // or 0 when it does not start with a whole record.
    static void Encode(const Record& record, std::string& out);
    static std::size_t Decode(const char* data, std::size_t size, Record& record);

private:
    std::filesystem::path file_;
    int fd_ = -1;
    int64_t size_ = 0;    // where the next record goes: the end of the held ones
    uint64_t last_ = 0;   // the last record's number
    std::string buffer_;  // reused for encoding
};

}  // namespace platform
