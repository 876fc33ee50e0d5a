#include "framework/assets/ContentBundle.h"

namespace Tessaril::Assets {

bool ContentBundle::Load() {
    auto content = std::make_unique<platform::ContentDatabase>();
    if (!content->Load(folder_)) return false;
    content_ = std::move(content);
    return true;
}

void ContentBundle::Unload() {
    content_.reset();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

}  // namespace Tessaril::Assets
