#pragma once
// A timeline of nested tweens and callbacks that plays as one tween: appended tweens follow each other, joined
// ones start with the previously added one, inserted ones start at a given time. Build it before it starts (the
// frame after it was made); nested tweens read their start values when the timeline reaches them.
#include <functional>

#include "platform/tween/Tween.h"

namespace platform {

class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;  // reads as finished
    explicit Sequence(TweenId id) : TweenHandle(id) {}
    operator Tween() const { return Tween(id_); }

    Sequence Append(Tween tween) const;  // at the current end
    Sequence Join(Tween tween) const;    // at the start of the previously added tween
    Sequence Insert(float atPosition, Tween tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;  // moves everything added so far later
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atPosition, std::function<void()> callback) const;
};

extern template class TweenHandle<Sequence>;

}  // namespace platform
