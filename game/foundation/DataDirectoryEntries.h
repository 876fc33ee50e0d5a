#pragma once
// Every file and folder Dunmere keeps in its data directory, in one place: `--fresh`, the README's table and the
// tests read this list. The game's own entries go with the game (`--fresh` removes them, as an uninstall would);
// the sandbox device's stay, as a real device keeps its advertising identifier and settings across reinstalls.
#include <array>
#include <string_view>

namespace dunmere {

struct DataDirectoryEntry {
    std::string_view name;
    std::string_view what;  // one line for the README's table
};

struct DataDirectoryEntries {
    static constexpr std::array<DataDirectoryEntry, 15> Game{{
        {"kv.db", "the save: the key-value store (SQLite)"},
        {"kv.db-wal", "the save's write-ahead log"},
        {"kv.db-shm", "the save's shared-memory index"},
        {"kv.db-overflow", "the save's writes held while its log was checkpointed (only after a killed run)"},
        {"analytics.db", "what the sandbox SDKs were asked (SQLite)"},
        {"analytics.db-wal", "its write-ahead log"},
        {"analytics.db-shm", "its shared-memory index"},
        {"dunmere.log", "the log of the latest run"},
        {"dunmere.log.1", "the log of the run before"},
        {"lastPatch.json", "the remote configuration patch last applied"},
        {"lastCounterPatch.json", "the counter patch last applied"},
        {"Temp", "folder: downloads in progress"},
        {"AssetBundles", "folder: downloaded assets"},
        {"cache", "folder: content bundles unpacked for the running game (with `--data-dir`)"},
        {"sandbox_nopa_port", "the sandbox Nopa server's port, when the usual one was taken"},
    }};
    static constexpr std::array<DataDirectoryEntry, 2> SandboxDevice{{
        {"advertising_id", "the sandbox device's advertising identifier"},
        {"sandbox.json", "the sandbox's settings for this device, if a tester put one there"},
    }};
};

}  // namespace dunmere
