#pragma once
// `dunmere prefs list | get KEY | set KEY VALUE [--int|--float|--text] | delete KEY`: the store of the data
// directory for testers and designers. The tool never repairs a save: a store that is damaged or cannot be opened
// is reported on stderr with a non-zero exit and left as it is.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

namespace dunmere {

class PrefsCommand {
public:
    explicit PrefsCommand(CLI::App& app);
    bool selected() const;
    // Whether the chosen command changes the store (then no game may be running on it).
    bool writes() const;
    int Run(const std::filesystem::path& storeFile);

private:
    CLI::App* prefs_;
    CLI::App* list_;
    CLI::App* get_;
    CLI::App* set_;
    CLI::App* delete_;
    std::string key_;
    std::string value_;
    bool asInt_ = false, asFloat_ = false, asText_ = false;
};

}  // namespace dunmere
