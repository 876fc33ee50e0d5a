#pragma once
// Sandbox stand-in for the advertisements class of the framework's native plug-in: it reads the device's
// advertising identifier and its limit-ad-tracking setting and answers the registered listeners.
// Implements: getInstance() (one per engine context), registerListener (listeners are held weakly; registering
// the same one again changes nothing), determineAdvertisingInfo() answered on the main thread after a real-time
// delay, to every listener registered when the answer arrives; the device's identifier is a random UUID made once
// and kept in the data folder ("advertising_id"; in memory when no data folder was chosen); the limit-ad-tracking
// flag, the delay, a failure message and "never answers" come from the "privacy/advertisingIdentifier" section of
// sandbox.json (see PrivacySandbox), read at every request. With limit-ad-tracking on, the identifier reads as
// zeros, as current devices report it. Every call and answer is recorded in the analytics log (sink
// "advertising_id").
// Does not: reset the identifier, talk to any store or service, answer off the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class EngineContext;

class AdvertisingIdBridge {
public:
    static constexpr const char* kSink = "advertising_id";
    static constexpr const char* kIdentifierFileName = "advertising_id";
    static constexpr const char* kZeroIdentifier = "00000000-0000-0000-0000-000000000000";

    // The bridge's listener interface.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                                           bool isLimitTrackingEnabled) = 0;
    };

    static AdvertisingIdBridge& getInstance();

    AdvertisingIdBridge();
    ~AdvertisingIdBridge();
    AdvertisingIdBridge(const AdvertisingIdBridge&) = delete;
    AdvertisingIdBridge& operator=(const AdvertisingIdBridge&) = delete;

    void registerListener(const std::shared_ptr<Listener>& listener);
    void unregisterListener(const Listener* listener);
    void determineAdvertisingInfo();

    // For tests and tools: how many lookups were asked for, and how many await their answer.
    int requestCount() const { return requestCount_; }
    std::size_t pendingCount() const { return pending_.size(); }
    std::size_t listenerCount() const;
    // The device's identifier (made and stored on first use).
    std::string deviceIdentifier();

private:
    struct Pending {
        double dueAt;  // realtimeSinceStartup
        bool limitAdTracking;
        std::string errorMessage;
    };
    void DeliverDue();

    EngineContext* context_;
    int hook_ = 0;
    int requestCount_ = 0;
    std::vector<Pending> pending_;
    std::vector<std::weak_ptr<Listener>> listeners_;
    std::string memoryIdentifier_;  // when there is no data folder
};

}  // namespace platform
