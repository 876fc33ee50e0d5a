/*
 * Computes an embedding level for each character of a text by the Unicode bidirectional algorithm,
 * with character classes and bracket data from ICU. Resolve drives it: it looks up the classes,
 * picks the paragraph level, lets ResolveExplicit turn control characters into levels, has
 * BuildRunSequences group the text, then refines each group in ResolveSequence and
 * ResolveBrackets. The steps share member vectors as working space, so their order matters and one
 * object serves one call at a time. original_ keeps the classes as looked up, while types_ holds
 * them after overrides.
 */
#include "framework/localization/BidiAlgorithm.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "framework/localization/BidiEngine.h"

namespace Tessaril::Localization {

namespace {

constexpr uint8_t L = U_LEFT_TO_RIGHT, R = U_RIGHT_TO_LEFT, EN = U_EUROPEAN_NUMBER, ES = U_EUROPEAN_NUMBER_SEPARATOR,
                  ET = U_EUROPEAN_NUMBER_TERMINATOR, AN = U_ARABIC_NUMBER, CS = U_COMMON_NUMBER_SEPARATOR,
                  B = U_BLOCK_SEPARATOR, S = U_SEGMENT_SEPARATOR, WS = U_WHITE_SPACE_NEUTRAL, ON = U_OTHER_NEUTRAL,
                  LRE = U_LEFT_TO_RIGHT_EMBEDDING, LRO = U_LEFT_TO_RIGHT_OVERRIDE, AL = U_RIGHT_TO_LEFT_ARABIC,
                  RLE = U_RIGHT_TO_LEFT_EMBEDDING, RLO = U_RIGHT_TO_LEFT_OVERRIDE, PDF = U_POP_DIRECTIONAL_FORMAT,
                  NSM = U_DIR_NON_SPACING_MARK, BN = U_BOUNDARY_NEUTRAL, FSI = U_FIRST_STRONG_ISOLATE,
                  LRI = U_LEFT_TO_RIGHT_ISOLATE, RLI = U_RIGHT_TO_LEFT_ISOLATE, PDI = U_POP_DIRECTIONAL_ISOLATE;

constexpr int kMaxDepth = 125;            // deepest explicit embedding level
constexpr std::size_t kMaxBrackets = 63;  // the bracket-pair stack's capacity

// These characters take no part in the run sequences, so a search for a neighbouring character has
// to step over them. Resolve gives them a level afterwards.
bool IsRemovedByX9(uint8_t t) { return t == LRE || t == RLE || t == LRO || t == RLO || t == PDF || t == BN; }
bool IsIsolateInitiator(uint8_t t) { return t == LRI || t == RLI || t == FSI; }
bool IsNeutralOrIsolate(uint8_t t) {
    return t == B || t == S || t == WS || t == ON || IsIsolateInitiator(t) || t == PDI;
}
// Numbers count as right to left for the neutral and bracket rules.
uint8_t StrongForNeutrals(uint8_t t) { return t == EN || t == AN ? R : t; }

// Brackets compare by their canonical equivalents (U+2329/U+232A decompose to U+3008/U+3009).
int32_t CanonicalBracket(int32_t c) {
    if (c == 0x2329) return 0x3008;
    if (c == 0x232A) return 0x3009;
    return c;
}

}  // namespace

// Returns 0 when the first strong letter is left to right, 1 when it is right to left, and -1 when
// there is none. Letters in nested isolates are skipped by counting depth, so LRI, "abc", PDI and
// then a Hebrew letter give 1. With stopAtIsolateEnd an unmatched PDI ends the search, as what
// follows lies outside the isolate.
int BidiAlgorithm::FirstStrongLevel(const int32_t* text, int32_t from, int32_t to, bool stopAtIsolateEnd) {
    int depth = 0;
    for (int32_t i = from; i < to; ++i) {
        const uint8_t t = static_cast<uint8_t>(u_charDirection(text[i]));
        if (t == L || t == R || t == AL) {
            if (depth == 0) return t == L ? 0 : 1;
        } else if (IsIsolateInitiator(t)) {
            ++depth;
        } else if (t == PDI) {
            if (depth > 0) {
                --depth;
            } else if (stopAtIsolateEnd) {
                return -1;
            }
        }
    }
    return -1;
}

// Fills levels with one entry per character and returns the paragraph level; a length of 0 leaves
// levels empty. The text is only borrowed and has to stay valid until the call returns.
uint8_t BidiAlgorithm::Resolve(const int32_t* text, int32_t length, BidiDirection direction,
                               std::vector<uint8_t>& levels) {
    text_ = text;
    const auto n = static_cast<std::size_t>(length);
    original_.resize(n);
    for (std::size_t i = 0; i < n; ++i) original_[i] = static_cast<uint8_t>(u_charDirection(text[i]));
    types_.assign(original_.begin(), original_.end());

    // P2, P3.
    uint8_t paragraphLevel = direction == BidiDirection::RightToLeft ? 1 : 0;
    // Without a strong letter the search gives -1, which max turns into 0, so digits alone make a
    // left-to-right paragraph.
    if (direction == BidiDirection::Auto)
        paragraphLevel = static_cast<uint8_t>(std::max(0, FirstStrongLevel(text, 0, length, false)));

    // BD9: isolate initiators and their matching PDIs, by text alone.
    matchingPdi_.assign(n, -1);
    matchingInitiator_.assign(n, -1);
    openers_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (IsIsolateInitiator(original_[i])) {
            openers_.push_back(static_cast<int32_t>(i));
        } else if (original_[i] == PDI && !openers_.empty()) {
            matchingPdi_[static_cast<std::size_t>(openers_.back())] = static_cast<int32_t>(i);
            matchingInitiator_[i] = openers_.back();
            openers_.pop_back();
        }
    }

    ResolveExplicit(length, paragraphLevel, levels);
    // Sequences and their start and end types are defined on the explicit levels, before any is resolved.
    explicit_.assign(levels.begin(), levels.end());
    BuildRunSequences(length, explicit_);
    for (const std::vector<int32_t>& sequence : sequences_) ResolveSequence(sequence, length, paragraphLevel, levels);

    // What X9 removed follows the character before it, so it sits inside that character's run.
    for (std::size_t i = 0; i < n; ++i)
        if (IsRemovedByX9(original_[i])) levels[i] = i > 0 ? levels[i - 1] : paragraphLevel;

    // L1: separators, and white space (with isolate controls and removed characters) before them or at the end.
    bool trailing = true;
    // Walking backwards lets one flag tell whether only white space lies between here and a
    // separator or the end. In a right-to-left paragraph ending in "abc ", the letters stay at 2
    // while the last space returns to 1. original_ is read because an override may have replaced
    // the class in types_.
    for (std::size_t i = n; i-- > 0;) {
        const uint8_t t = original_[i];
        if (t == S || t == B) {
            levels[i] = paragraphLevel;
            trailing = true;
        } else if (trailing && (t == WS || IsIsolateInitiator(t) || t == PDI || IsRemovedByX9(t))) {
            levels[i] = paragraphLevel;
        } else {
            trailing = false;
        }
    }
    return paragraphLevel;
}

// Walks the text with a stack of open embeddings, overrides and isolates; the top entry gives a
// character its level. Controls that don't fit are only counted, so that their PDF or PDI lowers a
// counter and doesn't close an outer control's entry.
void BidiAlgorithm::ResolveExplicit(int32_t length, uint8_t paragraphLevel, std::vector<uint8_t>& levels) {
    struct Entry {
        uint8_t level;
        int8_t override;  // -1 none, else the class L or R
        bool isolate;
    };
    // Levels rise strictly from entry to entry and end at kMaxDepth, so at most 126 entries, for
    // levels 0 to 125, are in use.
    Entry stack[kMaxDepth + 2];
    int top = 0;
    stack[0] = {paragraphLevel, -1, false};
    int overflowIsolates = 0, overflowEmbeddings = 0, validIsolates = 0;
    auto push = [&](bool rightToLeft, int8_t override, bool isolate) -> bool {
        const int base = stack[top].level;
        // The next odd level for right to left, the next even one for left to right: 1 and 2 from
        // level 0, 3 and 2 from level 1.
        const int next = rightToLeft ? (base + 1) | 1 : (base + 2) & ~1;
        // After one overflow, later controls are refused even if they would fit. At level 124 an
        // LRE needs 126 and overflows; an RLE after it is refused too, although 125 is allowed.
        if (next > kMaxDepth || overflowIsolates > 0 || overflowEmbeddings > 0) return false;
        stack[++top] = {static_cast<uint8_t>(next), override, isolate};
        return true;
    };
    auto applyOverride = [&](std::size_t i) {
        if (stack[top].override >= 0) types_[i] = static_cast<uint8_t>(stack[top].override);
    };

    levels.assign(static_cast<std::size_t>(length), paragraphLevel);
    for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) {
        const uint8_t t = original_[i];
        switch (t) {
            case RLE:
            case LRE:
            case RLO:
            case LRO: {  // X2 to X5
                const int8_t override = t == RLO ? static_cast<int8_t>(R) : t == LRO ? static_cast<int8_t>(L) : -1;
                // Within an overflowed isolate nothing is counted, because a PDF there is ignored
                // as well and the counter would stay too high.
                if (!push(t == RLE || t == RLO, override, false) && overflowIsolates == 0) ++overflowEmbeddings;
                levels[i] = stack[top].level;
                break;
            }
            case RLI:
            case LRI:
            case FSI: {  // X5a to X5c
                // The initiator belongs to the text outside, so its level is taken before the
                // push. Its PDI returns to that level, which lets BuildRunSequences join both
                // sides.
                levels[i] = stack[top].level;
                applyOverride(i);
                bool rightToLeft = t == RLI;
                if (t == FSI) {
                    // An FSI takes its direction from its own content, up to its PDI or the end of
                    // the text. Content without a strong letter counts as left to right.
                    const int32_t end = matchingPdi_[i] >= 0 ? matchingPdi_[i] : length;
                    rightToLeft = FirstStrongLevel(text_, static_cast<int32_t>(i) + 1, end, true) == 1;
                }
                if (push(rightToLeft, -1, true)) {
                    ++validIsolates;
                } else {
                    ++overflowIsolates;
                }
                break;
            }
            case PDI:  // X6a
                if (overflowIsolates > 0) {
                    --overflowIsolates;
                } else if (validIsolates > 0) {
                    // Embeddings left open inside the isolate end with it: entries are dropped
                    // down to the isolate's own, which goes last. A positive validIsolates means
                    // that such an entry exists, so the loop stops above the bottom one.
                    overflowEmbeddings = 0;
                    while (!stack[top].isolate) --top;
                    --top;
                    --validIsolates;
                }
                levels[i] = stack[top].level;
                applyOverride(i);
                break;
            case PDF:  // X7
                if (overflowIsolates == 0) {
                    // A PDF first makes up for an overflowed embedding. It can't close an isolate,
                    // nor the bottom entry, which holds the paragraph level.
                    if (overflowEmbeddings > 0) {
                        --overflowEmbeddings;
                    } else if (!stack[top].isolate && top > 0) {
                        --top;
                    }
                }
                levels[i] = stack[top].level;
                break;
            case BN:
                levels[i] = stack[top].level;
                break;
            case B:  // X8: a paragraph separator ends every embedding, override and isolate
                top = 0;
                overflowIsolates = overflowEmbeddings = validIsolates = 0;
                levels[i] = paragraphLevel;
                break;
            default:  // X6
                levels[i] = stack[top].level;
                applyOverride(i);
                break;
        }
    }
}

// Splits the kept characters into runs of equal level and chains runs across isolates. With level
// 0 text around an isolate at level 1, runs 0, 1 and 2 become the sequences {0, 2} and {1}, so the
// isolate's content has no influence on the text around it.
void BidiAlgorithm::BuildRunSequences(int32_t length, const std::vector<uint8_t>& levels) {
    // Level runs of the characters that remain after X9, as start offsets into `kept`.
    std::vector<int32_t>& kept = openers_;  // free until the bracket rules run
    kept.clear();
    for (int32_t i = 0; i < length; ++i)
        if (!IsRemovedByX9(original_[static_cast<std::size_t>(i)])) kept.push_back(i);
    runStarts_.clear();
    for (std::size_t k = 0; k < kept.size(); ++k)
        if (k == 0 || levels[static_cast<std::size_t>(kept[k])] != levels[static_cast<std::size_t>(kept[k - 1])])
            runStarts_.push_back(static_cast<int32_t>(k));
    const std::size_t runCount = runStarts_.size();
    // An end marker: run r spans runStarts_[r] to runStarts_[r + 1], for the last run too.
    runStarts_.push_back(static_cast<int32_t>(kept.size()));

    // BD13: a run ending in an isolate initiator continues with the run that starts with its matching PDI.
    std::vector<int32_t>& runOfStart = runOfStart_;
    runOfStart.assign(static_cast<std::size_t>(length), -1);
    for (std::size_t r = 0; r < runCount; ++r)
        runOfStart[static_cast<std::size_t>(kept[static_cast<std::size_t>(runStarts_[r])])] = static_cast<int32_t>(r);
    std::vector<uint8_t>& used = used_;
    used.assign(runCount, 0);
    std::size_t count = 0;
    // Runs are taken in text order, so a sequence begins with its earliest run; those already
    // joined through an isolate are skipped.
    for (std::size_t r = 0; r < runCount; ++r) {
        if (used[r]) continue;
        // Vectors left from an earlier call are cleared and filled again, which saves allocations;
        // the final resize drops the surplus.
        if (count == sequences_.size()) sequences_.emplace_back();
        std::vector<int32_t>& sequence = sequences_[count++];
        sequence.clear();
        for (int32_t run = static_cast<int32_t>(r); run >= 0;) {
            const auto ru = static_cast<std::size_t>(run);
            used[ru] = 1;
            for (int32_t k = runStarts_[ru]; k < runStarts_[ru + 1]; ++k)
                sequence.push_back(kept[static_cast<std::size_t>(k)]);
            const auto last = static_cast<std::size_t>(sequence.back());
            run = -1;
            if (IsIsolateInitiator(original_[last]) && matchingPdi_[last] >= 0) {
                const int32_t next = runOfStart[static_cast<std::size_t>(matchingPdi_[last])];
                if (next >= 0 && !used[static_cast<std::size_t>(next)]) run = next;
            }
        }
    }
    sequences_.resize(count);
}

// Applies the weak, bracket, neutral and implicit rules to one sequence. Index k in seqTypes_
// stands for text position sequence[k], so neighbours here can lie far apart in the text. The
// sequence must not be empty, which holds because a run has at least one character.
void BidiAlgorithm::ResolveSequence(const std::vector<int32_t>& sequence, int32_t length, uint8_t paragraphLevel,
                                    std::vector<uint8_t>& levels) {
    const std::size_t m = sequence.size();
    const uint8_t level = explicit_[static_cast<std::size_t>(sequence[0])];
    seqTypes_.resize(m);
    for (std::size_t k = 0; k < m; ++k) seqTypes_[k] = types_[static_cast<std::size_t>(sequence[k])];

    // X10: the sequence's start and end types, from the levels of the neighbouring characters kept by X9.
    uint8_t before = paragraphLevel;
    for (int32_t i = sequence[0] - 1; i >= 0; --i)
        if (!IsRemovedByX9(original_[static_cast<std::size_t>(i)])) {
            before = explicit_[static_cast<std::size_t>(i)];
            break;
        }
    uint8_t after = paragraphLevel;
    // A sequence that ends in an initiator has no PDI to go on with, so the paragraph level stands
    // for what follows.
    if (!IsIsolateInitiator(original_[static_cast<std::size_t>(sequence[m - 1])]))
        for (int32_t i = sequence[m - 1] + 1; i < length; ++i)
            if (!IsRemovedByX9(original_[static_cast<std::size_t>(i)])) {
                after = explicit_[static_cast<std::size_t>(i)];
                break;
            }
    // The higher level of the two sides decides. Where level 0 meets level 1, both sequences get R
    // at that edge and so agree on their border.
    const uint8_t sos = (std::max(level, before) & 1) ? R : L;
    const uint8_t eos = (std::max(level, after) & 1) ? R : L;

    // W1: marks take the class of what they follow (neutral after isolate controls).
    uint8_t previous = sos;
    for (std::size_t k = 0; k < m; ++k) {
        if (seqTypes_[k] == NSM) {
            seqTypes_[k] = previous;
        } else {
            previous = IsIsolateInitiator(seqTypes_[k]) || seqTypes_[k] == PDI ? ON : seqTypes_[k];
        }
    }
    // W2, W3: European numbers after Arabic letters are Arabic numbers; Arabic letters are right to left.
    uint8_t strong = sos;
    for (std::size_t k = 0; k < m; ++k) {
        const uint8_t t = seqTypes_[k];
        if (t == L || t == R || t == AL) {
            strong = t;
        } else if (t == EN && strong == AL) {
            seqTypes_[k] = AN;
        }
    }
    for (std::size_t k = 0; k < m; ++k)
        if (seqTypes_[k] == AL) seqTypes_[k] = R;
    // W4: one separator between two numbers of a kind joins them.
    for (std::size_t k = 1; k + 1 < m; ++k) {
        // The comma in "1,5" becomes part of the number, while both in "1,,5" keep their class and
        // turn neutral in W6.
        const uint8_t t = seqTypes_[k], a = seqTypes_[k - 1], b = seqTypes_[k + 1];
        if (t == ES && a == EN && b == EN) {
            seqTypes_[k] = EN;
        } else if (t == CS && a == EN && b == EN) {
            seqTypes_[k] = EN;
        } else if (t == CS && a == AN && b == AN) {
            seqTypes_[k] = AN;
        }
    }
    // W5: terminators next to European numbers belong to them.
    for (std::size_t k = 0; k < m;) {
        if (seqTypes_[k] != ET) {
            ++k;
            continue;
        }
        // The stretch is judged as a whole, so in "$$10" both signs become EN although only the
        // second touches a digit.
        std::size_t end = k;
        while (end < m && seqTypes_[end] == ET) ++end;
        if ((k > 0 && seqTypes_[k - 1] == EN) || (end < m && seqTypes_[end] == EN))
            std::fill(seqTypes_.begin() + static_cast<std::ptrdiff_t>(k),
                      seqTypes_.begin() + static_cast<std::ptrdiff_t>(end), EN);
        k = end;
    }
    // W6: remaining separators and terminators are neutral.
    for (std::size_t k = 0; k < m; ++k)
        if (seqTypes_[k] == ES || seqTypes_[k] == ET || seqTypes_[k] == CS) seqTypes_[k] = ON;
    // W7: European numbers in left-to-right context are left to right.
    strong = sos;
    for (std::size_t k = 0; k < m; ++k) {
        const uint8_t t = seqTypes_[k];
        if (t == L || t == R) {
            strong = t;
        } else if (t == EN && strong == L) {
            seqTypes_[k] = L;
        }
    }

    // Brackets go before the other neutrals, because a settled pair then counts as L or R when N1
    // looks at its neighbours.
    ResolveBrackets(sequence, level, sos);

    // N1, N2: neutrals between two strong classes of one direction take it; others take the embedding direction.
    const uint8_t embedding = (level & 1) ? R : L;
    for (std::size_t k = 0; k < m;) {
        if (!IsNeutralOrIsolate(seqTypes_[k])) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < m && IsNeutralOrIsolate(seqTypes_[end])) ++end;
        // For a Hebrew letter, a space and 12, the digits count as R, so the space becomes R even
        // at level 0. At the ends, sos and eos stand in for the missing neighbour.
        const uint8_t lead = k == 0 ? sos : StrongForNeutrals(seqTypes_[k - 1]);
        const uint8_t trail = end == m ? eos : StrongForNeutrals(seqTypes_[end]);
        std::fill(seqTypes_.begin() + static_cast<std::ptrdiff_t>(k),
                  seqTypes_.begin() + static_cast<std::ptrdiff_t>(end), lead == trail ? lead : embedding);
        k = end;
    }

    // I1, I2.
    for (std::size_t k = 0; k < m; ++k) {
        const uint8_t t = seqTypes_[k];
        uint8_t& lv = levels[static_cast<std::size_t>(sequence[k])];
        // A character belongs to one sequence, so the level read here is still the explicit one.
        // At level 0, Hebrew goes to 1 and remaining numbers to 2; at level 1, Latin letters and
        // numbers go to 2 and Hebrew stays.
        if ((lv & 1) == 0) {
            if (t == R) {
                lv += 1;
            } else if (t == AN || t == EN) {
                lv += 2;
            }
        } else if (t == L || t == EN || t == AN) {
            lv += 1;
        }
    }
}

// Gives both ends of a bracket pair the same direction. A pair with no strong class or number
// inside stays neutral and is left to N1 and N2.
void BidiAlgorithm::ResolveBrackets(const std::vector<int32_t>& sequence, uint8_t level, uint8_t sos) {
    const std::size_t m = sequence.size();
    // BD16: pair brackets with a bounded stack; a full stack ends the search for this sequence.
    openers_.clear();
    pairs_.clear();
    for (std::size_t k = 0; k < m; ++k) {
        // A bracket whose class an override has replaced is no longer ON and isn't paired.
        if (seqTypes_[k] != ON) continue;
        const int32_t c = text_[sequence[k]];
        const auto type = static_cast<UBidiPairedBracketType>(u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE));
        if (type == U_BPT_OPEN) {
            if (openers_.size() == kMaxBrackets) break;
            openers_.push_back(static_cast<int32_t>(k));
        } else if (type == U_BPT_CLOSE) {
            const int32_t closing = CanonicalBracket(c);
            // Searches from the innermost opener outwards. In "(a[b)" the round brackets pair up
            // and the "[" is dropped with them, so a later "]" can't match it. A closer that fits
            // no opener leaves the stack unchanged.
            for (std::size_t s = openers_.size(); s-- > 0;) {
                const int32_t opener = text_[sequence[static_cast<std::size_t>(openers_[s])]];
                if (CanonicalBracket(u_getBidiPairedBracket(opener)) == closing) {
                    pairs_.emplace_back(openers_[s], static_cast<int32_t>(k));
                    openers_.resize(s);
                    break;
                }
            }
        }
    }
    // Pairs were found by their closing brackets; sorted by the opening ones, an outer pair is
    // settled before those inside it, and the look back for context below sees earlier brackets
    // with their new direction.
    std::sort(pairs_.begin(), pairs_.end());

    // N0: a pair takes the embedding direction when it holds a strong letter of that direction; with only the
    // other direction inside, it takes that one when the text before it agrees.
    const uint8_t embedding = (level & 1) ? R : L;
    for (const auto& [open, close] : pairs_) {
        bool sameInside = false, otherInside = false;
        for (int32_t k = open + 1; k < close; ++k) {
            const uint8_t t = StrongForNeutrals(seqTypes_[static_cast<std::size_t>(k)]);
            if (t == embedding) {
                sameInside = true;
                break;
            }
            if (t == L || t == R) otherInside = true;
        }
        uint8_t resolved;
        if (sameInside) {
            resolved = embedding;
        } else if (otherInside) {
            // At level 1, the brackets in "abc (def)" become L, as the text before them is L.
            // After a Hebrew word they would become R.
            uint8_t context = sos;
            for (int32_t k = open - 1; k >= 0; --k) {
                const uint8_t t = StrongForNeutrals(seqTypes_[static_cast<std::size_t>(k)]);
                if (t == L || t == R) {
                    context = t;
                    break;
                }
            }
            resolved = context != embedding ? context : embedding;
        } else {
            continue;
        }
        for (const int32_t bracket : {open, close}) {
            seqTypes_[static_cast<std::size_t>(bracket)] = resolved;
            // Marks on a bracket follow its new direction.
            for (std::size_t k = static_cast<std::size_t>(bracket) + 1;
                 k < m && original_[static_cast<std::size_t>(sequence[k])] == NSM; ++k)
                seqTypes_[k] = resolved;
        }
    }
}

}  // namespace Tessaril::Localization
