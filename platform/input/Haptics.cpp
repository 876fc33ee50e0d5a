/*
 * Counts played haptics by kind and in total, and keeps a bounded list of recent ones. The log is
 * held by the current engine context, so Play and the readers must run under the same one.
 */
#include "platform/input/Haptics.h"

#include <array>

#include "platform/core/EngineContext.h"

namespace platform {

namespace {

struct HapticsLog {
    std::array<int, 10> counts{};
    int total = 0;
    std::vector<HapticEvent> history;
};

HapticsLog& Log() { return EngineContext::Current().Get<HapticsLog>(); }

}  // namespace

void Haptics::Play(HapticType type) {
    auto index = static_cast<std::size_t>(type);
    // The index check also keeps a value cast from outside the enum from writing past counts.
    if (type == HapticType::None || index >= 10) return;
    HapticsLog& log = Log();
    ++log.counts[index];
    ++log.total;
    // At 1024 entries the oldest 512 go at once, so the vector is not shifted on each later call.
    if (log.history.size() >= kHistory) log.history.erase(log.history.begin(), log.history.begin() + kHistory / 2);
    log.history.push_back({type, EngineContext::Current().time().time});
}

int Haptics::Count(HapticType type) {
    auto index = static_cast<std::size_t>(type);
    return index < 10 ? Log().counts[index] : 0;
}

int Haptics::TotalCount() { return Log().total; }

const std::vector<HapticEvent>& Haptics::History() { return Log().history; }

void Haptics::Clear() { Log() = HapticsLog{}; }

}  // namespace platform
