#pragma once
// The bidirectional-text engine: reorders text from logical to visual order by the Unicode Bidirectional Algorithm
// (UAX #9: levels by BidiAlgorithm on ICU's character data, reordering by ICU's ubidi), one paragraph (line) at a time
// with the line separators left in place, mirrors paired characters in right-to-left runs and can replace Arabic
// letters by their joined presentation forms, so a renderer that draws glyphs left to right shows right-to-left text
// correctly. Its settings are the JSON of the "Localization/nbidi" resource. One engine per service, used on the main
// thread (it reuses its buffers).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/localization/BidiAlgorithm.h"

namespace Tessaril::Localization {

// The paragraph direction: fixed, or from the first strong letter of each paragraph (UAX #9 rules P2 and P3,
// left to right when there is none).
enum class BidiDirection { LeftToRight = 0, RightToLeft = 1, Auto = 2 };

struct BidiSettings {
    bool mirroring = true;         // paired characters ("(", "[", "<", ...) mirrored in right-to-left runs
    bool arabicShaping = true;     // Arabic letters as joined presentation forms (FreeType draws no joining)
    int preallocatedLength = 256;  // code units the engine's buffers are made for at start, >= 0
    int preallocatedRuns = 32;     // directional runs the buffers are made for at start, >= 0

    // Reads the settings present in `data` (a JSON object); throws nlohmann::json::exception on a bad document.
    static BidiSettings FromJson(const nlohmann::json& data);
};

class BidiEngine {
public:
    static constexpr char16_t RightToLeftMark = 0x200F;

    BidiEngine();
    ~BidiEngine();
    BidiEngine(const BidiEngine&) = delete;
    BidiEngine& operator=(const BidiEngine&) = delete;

    // Takes the engine's data (the nbidi resource). False, with the reason in `error`, when the text is not a JSON
    // object of settings; the engine then keeps its defaults.
    bool LoadData(std::string_view json, std::string& error);
    const BidiSettings& settings() const { return settings_; }
    void SetSettings(const BidiSettings& settings) { settings_ = settings; }
    // Makes the buffers for `preallocatedLength` code units now, so the first texts do not allocate.
    void Preallocate();

    // Logical to visual order. `visualToLogical`, when given, receives for every code unit of `visual` the index
    // of the code unit of `logical` it comes from (surrogate pairs stay in order). Shaping is not part of this.
    void Reorder(std::u16string_view logical, BidiDirection direction, std::u16string& visual,
                 std::vector<int32_t>* visualToLogical = nullptr);

    // The display form: a right-to-left mark first when the text starts with a strong right-to-left letter, then
    // the reordered text, shaped when the settings ask for it. The map refers to the text with the mark, so the
    // mark's own place is where the map holds 0 (when it was added). Joined lam-alef pairs become one code unit.
    void DisplayForm(std::u16string_view text, BidiDirection direction, std::u16string& out,
                     std::vector<int32_t>* visualToLogical = nullptr);
    std::string DisplayForm(std::string_view utf8, BidiDirection direction = BidiDirection::Auto);

private:
    void ReorderParagraph(std::u16string_view logical, int32_t start, int32_t limit, BidiDirection direction,
                          std::u16string& visual, std::vector<int32_t>* visualToLogical);
    void ShapeArabic(std::u16string& visual, std::vector<int32_t>* visualToLogical);

    BidiSettings settings_;
    BidiAlgorithm algorithm_;
    std::vector<int32_t> codePoints_;
    std::vector<int32_t> unitOf_;  // first code unit of each code point
    std::vector<uint8_t> levels_;
    std::vector<int32_t> order_;
    std::u16string scratch_;
    std::u16string shaped_;
    std::string utf8Scratch_;
    std::u16string utf16In_;
    std::u16string utf16Out_;
};

}  // namespace Tessaril::Localization
