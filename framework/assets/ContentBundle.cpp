#include "framework/assets/ContentBundle.h"

namespace Tessaril::Assets {

bool ContentBundle::Load() {
    auto content = std::make_unique<platform::ContentDatabase>();
    if (!content->Load(folder_)) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);  // nothing of a refused bundle stays
        return false;
    }
    content_ = std::move(content);
    return true;
}

void ContentBundle::Unload() {
    if (!content_) return;  // once: a later load of the same name may have unpacked into the folder again
    content_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace Tessaril::Assets
