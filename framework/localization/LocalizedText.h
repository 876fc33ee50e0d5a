#pragma once
// A localized text value: a translation key (with parameters) or a literal text, with its current value cached.
// Reading the value recomputes it first when it is dirty; marking it dirty tells BecameDirty's listeners (who
// read it when they want) or, without listeners, recomputes at once unless a batch edit is open. ValueUpdated
// follows every recomputation.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace Tessaril::Localization {

class LocalizedText {
public:
    std::string key;  // the translation key, or the text itself when isLiteral
    bool isLiteral = false;
    std::vector<std::string> parameters;  // composite-format arguments of the translation

    platform::Event<> BecameDirty;
    platform::Event<> ValueUpdated;

    LocalizedText() = default;
    explicit LocalizedText(std::string_view keyOrText, bool literal = false, std::vector<std::string> values = {});
    LocalizedText(const LocalizedText&) = delete;
    LocalizedText& operator=(const LocalizedText&) = delete;

    // Makes this a new value (listeners stay) and marks it dirty.
    void Reset(std::string_view keyOrText, bool literal = false, std::vector<std::string> values = {});
    bool IsEmpty() const { return key.empty(); }

    const std::string& Value();
    bool IsDirty() const { return dirty_; }
    void MarkDirty();
    // While a batch edit is open, marking dirty does not recompute (listener-less values recompute on the next
    // read or when the last batch closes).
    void BeginEdit() { ++editDepth_; }
    void EndEdit();

private:
    void Recompute();

    bool dirty_ = true;
    std::string value_;
    int editDepth_ = 0;
};

}  // namespace Tessaril::Localization
