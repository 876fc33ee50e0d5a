/*
 * Answers requests for the advertising identifier later, on the main thread. A request is queued
 * with its due time and the settings read at that moment; a per-frame hook then hands each due
 * answer to the listeners registered by then. An answer carries an error message, the all-zero
 * identifier when tracking is limited, or the device's own identifier, which is made on first need
 * and kept in a file or in memory. Requests and answers are also written to the analytics log.
 */
#include "platform/sdk/AdvertisingIdBridge.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/PrivacySandbox.h"

namespace platform {

namespace {

AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

// A version-4 UUID in lower case, the form Android reports.
std::string NewIdentifier() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    uint64_t high = generator(), low = generator();
    // The mask clears bits 12 to 15 and the OR puts a 4 there, so the third group of the text
    // starts with 4.
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b: a leading f (1111)
    // is masked to 3 (0011) and then becomes b (1011).
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // variant 10
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF,
                       low >> 48, low & 0xFFFFFFFFFFFFull);
}

// Checks the shape only: 36 characters, dashes at the four fixed places and hex digits elsewhere.
// Either letter case passes, and the version and variant digits are not looked at.
bool IsIdentifier(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

AdvertisingIdBridge& AdvertisingIdBridge::getInstance() { return EngineContext::Current().Get<AdvertisingIdBridge>(); }

// The context is remembered because the hook has to be removed from the one it was added to,
// whichever is current at destruction. The hook captures this object, so it must not outlive it.
AdvertisingIdBridge::AdvertisingIdBridge() : context_(&EngineContext::Current()) {
    // Answers are delivered with the other main-thread callbacks, before any game code of the frame runs.
    hook_ = context_->AddHook(FramePhase::MainThreadCallbacks, [this] { DeliverDue(); });
}

AdvertisingIdBridge::~AdvertisingIdBridge() { context_->RemoveHook(hook_); }

void AdvertisingIdBridge::registerListener(const std::shared_ptr<Listener>& listener) {
    if (!listener) return;
    // Dead entries are pruned here, so the list does not grow with listeners that were destroyed
    // without unregistering.
    std::erase_if(listeners_, [](const std::weak_ptr<Listener>& l) { return l.expired(); });
    for (const auto& l : listeners_)
        if (l.lock() == listener) return;
    listeners_.push_back(listener);
    Recorder().Record(kSink, "registerListener", {{"listeners", listeners_.size()}});
}

// Compares by address and clears expired entries in the same pass; an unknown pointer removes
// nothing else.
void AdvertisingIdBridge::unregisterListener(const Listener* listener) {
    std::erase_if(listeners_, [listener](const std::weak_ptr<Listener>& l) {
        auto locked = l.lock();
        return !locked || locked.get() == listener;
    });
}

std::size_t AdvertisingIdBridge::listenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l.expired(); }));
}

void AdvertisingIdBridge::determineAdvertisingInfo() {
    ++requestCount_;
    PrivacySandbox::AdvertisingIdentifier settings = PrivacySandbox::AdvertisingIdentifierSettings();
    Recorder().Record(kSink, "determineAdvertisingInfo",
                      {{"request", requestCount_}, {"neverAnswers", settings.neverAnswers}});
    if (settings.neverAnswers) return;
    // The settings are copied into the entry, so a later change to them does not alter an answer
    // already on its way. Asked at 12.0 s with a delay of 0.5, it falls due at 12.5.
    pending_.push_back(
        {Time::realtimeSinceStartup() + settings.answerDelaySeconds, settings.limitAdTracking, settings.errorMessage});
}

std::string AdvertisingIdBridge::deviceIdentifier() {
    if (!Application::HasDataDirectory()) {
        if (memoryIdentifier_.empty()) memoryIdentifier_ = NewIdentifier();
        return memoryIdentifier_;
    }
    std::filesystem::path file = Application::persistentDataPath() / kIdentifierFileName;
    {
        std::ifstream in(file);
        std::string stored;
        // A missing, empty or malformed file falls through to making a new identifier.
        if (in && std::getline(in, stored) && IsIdentifier(stored)) return stored;
    }
    std::string made = NewIdentifier();
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The block closes the stream before the rename, so the text has left its buffer when the
        // file takes its final name.
        std::ofstream out(temp, std::ios::trunc);
        out << made << '\n';
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) Debug::LogWarning("AdvertisingIdBridge: could not store the advertising identifier: " + ec.message());
    return made;
}

void AdvertisingIdBridge::DeliverDue() {
    if (pending_.empty()) return;
    const double now = Time::realtimeSinceStartup();
    // Take the due answers first: a listener may ask again from inside its callback.
    std::vector<Pending> due;
    // Due entries leave in the order they were asked for. A request made inside a callback joins
    // the pending list and waits for the next run of the hook, even with no delay.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueAt <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& answer : due) {
        std::string adId;
        // A failure leaves the identifier empty. With tracking limited, the device identifier is
        // neither read nor created.
        if (answer.errorMessage.empty()) adId = answer.limitAdTracking ? kZeroIdentifier : deviceIdentifier();
        // Strong references keep the targets alive through the calls, and callbacks may change the
        // listener list without upsetting this loop. A listener unregistered by an earlier
        // callback still receives the current answer.
        std::vector<std::shared_ptr<Listener>> targets;
        for (const auto& l : listeners_)
            if (auto locked = l.lock()) targets.push_back(std::move(locked));
        Recorder().Record(kSink, "onAdvertisingIdentifierStatusReceived",
                          {{"adId", adId},
                           {"errorMessage", answer.errorMessage},
                           {"isLimitTrackingEnabled", answer.limitAdTracking},
                           {"listeners", targets.size()}});
        for (const auto& listener : targets)
            listener->onAdvertisingIdentifierStatusReceived(adId, answer.errorMessage, answer.limitAdTracking);
    }
}

}  // namespace platform
