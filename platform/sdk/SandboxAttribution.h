#pragma once
// Sandbox stand-in for the AppsFlyer attribution SDK, recorded in the analytics log with the sink "appsflyer".
// Implements: initSDK(devKey, appId, listener) (the listener is held weakly), setCustomerUserId, start() which
// answers the conversion data on the main thread after a real-time delay (onConversionDataSuccess with the
// configured data as JSON text, or onConversionDataFail with the configured error), additional data merged into
// what later events would carry, the uninstall token, and attribute-and-open-store, which opens the store page
// through the application (never a shell). start() before initSDK() does nothing but warn; an empty dev key makes
// the SDK refuse to start (logged as an error), so no conversion data ever comes, as with a bad key.
// Settings ("appsflyer" in sandbox.json): "conversionDelaySeconds" (1.5), "conversionData" (object; default
// {"af_status": "Organic", "is_first_launch": true}), "conversionError" (not empty: the data request fails with it),
// "neverAnswers" (false).
// Does not: in-app events, deep links, invite links, a network; the data is the same on every launch.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SandboxAttribution {
public:
    static constexpr const char* kSink = "appsflyer";
    static constexpr const char* kSection = "appsflyer";

    // The SDK's conversion listener.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
        virtual void onConversionDataFail(const std::string& error) = 0;
    };

    static SandboxAttribution& getInstance();

    void initSDK(std::string_view devKey, std::string_view appId, const std::shared_ptr<Listener>& listener);
    void setCustomerUserId(std::string_view id);
    void start();
    void setAdditionalData(const std::map<std::string, std::string>& data);
    void updateServerUninstallToken(std::string_view token);
    void attributeAndOpenStore(std::string_view appId, std::string_view campaign,
                               const std::map<std::string, std::string>& parameters);

    // The SDK's id of this installation, made on first use and kept in the key-value store.
    std::string getAppsFlyerId() const;

    bool initialized() const { return initialized_; }
    bool started() const { return started_; }
    const std::string& customerUserId() const { return customerUserId_; }
    const std::map<std::string, std::string>& additionalData() const { return additionalData_; }

private:
    bool initialized_ = false;
    bool started_ = false;
    std::string devKey_;
    std::string appId_;
    std::string customerUserId_;
    std::map<std::string, std::string> additionalData_;
    std::weak_ptr<Listener> listener_;
};

}  // namespace platform
