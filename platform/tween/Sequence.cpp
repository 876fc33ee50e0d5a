/*
 * Builds a timeline by passing each addition to the current context's manager, which checks it and
 * stores it. Append, Join and AppendCallback first read the sequence's record to learn the
 * position, so a dead handle adds nothing.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

namespace platform {

Sequence Sequence::Append(Tween tween) const {
    TweenManager& m = TweenManager::Current();
    // seqDuration is the furthest end so far, not the end of the last addition: after Insert(5, a
    // 1 s tween), Append places at 6.
    if (TweenRecord* s = m.Find(id_)) m.SequenceInsert(id_, s->seqDuration, tween.id());
    return *this;
}

Sequence Sequence::Join(Tween tween) const {
    TweenManager& m = TweenManager::Current();
    // Intervals and callbacks at the end leave lastInsert alone: Append(2 s), AppendInterval(1),
    // Join places at 0.
    if (TweenRecord* s = m.Find(id_)) m.SequenceInsert(id_, s->lastInsert, tween.id());
    return *this;
}

Sequence Sequence::Insert(float atPosition, Tween tween) const {
    TweenManager::Current().SequenceInsert(id_, atPosition, tween.id());
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    TweenManager::Current().SequenceInterval(id_, seconds, false);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    TweenManager::Current().SequenceInterval(id_, seconds, true);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    TweenManager& m = TweenManager::Current();
    if (TweenRecord* s = m.Find(id_)) m.SequenceCallback(id_, s->seqDuration, std::move(callback));
    return *this;
}

Sequence Sequence::InsertCallback(float atPosition, std::function<void()> callback) const {
    TweenManager::Current().SequenceCallback(id_, atPosition, std::move(callback));
    return *this;
}

}  // namespace platform
