#pragma once
// A content bundle loaded into memory: the archive's files unpacked into a folder of the cache and read by a
// content database of its own (data assets and prefabs, looked up by name as the game's own content is). One
// bundle per name is loaded at a time; a second load of the same name reuses it while someone holds it.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/ContentDatabase.h"

namespace Tessaril::Assets {

class ContentBundle {
public:
    ContentBundle(std::string name, std::filesystem::path folder)
        : name_(std::move(name)), folder_(std::move(folder)) {}
    ~ContentBundle() { Unload(); }
    ContentBundle(const ContentBundle&) = delete;
    ContentBundle& operator=(const ContentBundle&) = delete;

    const std::string& name() const { return name_; }
    const std::filesystem::path& folder() const { return folder_; }
    bool IsLoaded() const { return content_ != nullptr; }
    // The bundle's assets and prefabs; null when not loaded.
    platform::ContentDatabase* content() const { return content_.get(); }

    template <class T>
    T* Find(std::string_view assetName) const {
        return content_ ? content_->Find<T>(assetName) : nullptr;
    }

    // Reads the unpacked folder; false (the database's errors logged, the folder removed) when its content is bad.
    bool Load();
    // Drops the content and removes the unpacked folder (once; a bundle never loaded leaves the folder alone).
    void Unload();

private:
    std::string name_;
    std::filesystem::path folder_;
    std::unique_ptr<platform::ContentDatabase> content_;
};

}  // namespace Tessaril::Assets
