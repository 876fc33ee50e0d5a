#pragma once
// The level resolution of the Unicode Bidirectional Algorithm (UAX #9, rules P2 to I2 and L1) for one paragraph
// laid out as one line, on ICU's character data (bidirectional classes, paired brackets). It exists because ICU's
// own resolver departs from the algorithm in a few corners the conformance data cover (embeddings closed and
// reopened around isolates, marks after a resolved bracket, the bracket stack's capacity). Buffers are kept for
// reuse, so one instance serves one thread.
#include <cstdint>
#include <vector>

namespace Tessaril::Localization {

enum class BidiDirection;

class BidiAlgorithm {
public:
    // Resolves the embedding level of every code point of `text` (a paragraph without its separator) into
    // `levels`, and returns the paragraph level. Characters rule X9 removes get the level of the character before
    // them (after them at the start), so they never split a run of the others when reordering.
    uint8_t Resolve(const int32_t* text, int32_t length, BidiDirection direction, std::vector<uint8_t>& levels);

    // Rules P2 and P3 on text[from, to): 1 when the first strong letter outside isolates is right to left, 0 when
    // left to right, -1 when there is none. With `stopAtIsolateEnd`, a PDI closing the isolate ends the search.
    static int FirstStrongLevel(const int32_t* text, int32_t from, int32_t to, bool stopAtIsolateEnd);

private:
    void ResolveExplicit(int32_t length, uint8_t paragraphLevel, std::vector<uint8_t>& levels);
    void BuildRunSequences(int32_t length, const std::vector<uint8_t>& levels);
    void ResolveSequence(const std::vector<int32_t>& sequence, int32_t length, uint8_t paragraphLevel,
                         std::vector<uint8_t>& levels);
    void ResolveBrackets(const std::vector<int32_t>& sequence, uint8_t level, uint8_t sos);

    const int32_t* text_ = nullptr;
    std::vector<uint8_t> original_;  // bidirectional class of each code point
    std::vector<uint8_t> types_;     // after overrides, then as the rules resolve them
    std::vector<uint8_t> explicit_;  // embedding levels after rules X1 to X8
    std::vector<int32_t> matchingPdi_;
    std::vector<int32_t> matchingInitiator_;
    std::vector<std::vector<int32_t>> sequences_;
    std::vector<int32_t> runStarts_;
    std::vector<int32_t> runOfStart_;
    std::vector<uint8_t> used_;
    std::vector<uint8_t> seqTypes_;
    std::vector<int32_t> openers_;
    std::vector<std::pair<int32_t, int32_t>> pairs_;
};

}  // namespace Tessaril::Localization
