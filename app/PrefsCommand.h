#pragma once
// `dunmere prefs list | get KEY | set KEY VALUE [--int|--float|--text] | delete KEY`: the store of the data
// directory for testers and designers.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

namespace dunmere {

class PrefsCommand {
public:
    explicit PrefsCommand(CLI::App& app);
    bool selected() const;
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
