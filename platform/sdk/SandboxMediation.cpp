/*
 * Plays the part of an ad SDK: loads, shows, clicks and closes are recorded, and their results are
 * raised as events, mostly through SandboxTimer. A full-screen ad goes from Load into a slot per
 * format and ad unit, is used up by Show, and ends in Hide, with showing_ holding the one ad on
 * screen. Banners run a loop of their own between BannerImpression and ScheduleBannerRefresh.
 * Delayed callbacks capture `this`, so the instance must still exist when they run; generation
 * numbers and show ids let them recognise that their load, banner or ad is no longer current.
 * Full-screen loads succeed only after InitializeSdk has been answered.
 */
#include "platform/sdk/SandboxMediation.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/MediationAdOverlay.h"
#include "platform/sdk/MediationBannerOverlay.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"

namespace platform {

namespace {

const char* MediationFormatName(SandboxMediation::Format format) {
    switch (format) {
        case SandboxMediation::Format::Interstitial:
            return "interstitial";
        case SandboxMediation::Format::Rewarded:
            return "rewarded";
        case SandboxMediation::Format::Banner:
            return "banner";
        case SandboxMediation::Format::RewardedInterstitial:
            break;
    }
    return "rewardedInterstitial";
}

// The enum value is the index into the per-format arrays, which have four entries; a new format
// needs larger arrays as well as a name above.
int MediationIndex(SandboxMediation::Format format) { return static_cast<int>(format); }

// networkPlacement is left out, so it reaches listeners through AdInfo but not the log.
nlohmann::json MediationInfoJson(const SandboxMediation::AdInfo& info) {
    return {{"adUnitId", info.adUnitId},
            {"network", info.networkName},
            {"placement", info.placement},
            {"creativeId", info.creativeId},
            {"revenue", info.revenue}};
}

}  // namespace

namespace {

// Gives the second instance a type of its own, because the engine context looks objects up by type
// and Get<SandboxMediation>() already names the first.
struct HuaweiAdsSdk {
    SandboxMediation sdk{SandboxMediation::kHuaweiSink, SandboxMediation::kHuaweiSection, false};
};

}  // namespace

SandboxMediation::SandboxMediation(std::string sink, std::string section, bool needsSdkKey)
    : sink_(std::move(sink)), section_(std::move(section)), needsSdkKey_(needsSdkKey) {}

SandboxMediation& SandboxMediation::Instance() { return EngineContext::Current().Get<SandboxMediation>(); }

SandboxMediation& SandboxMediation::Huawei() { return EngineContext::Current().Get<HuaweiAdsSdk>().sdk; }

void SandboxMediation::Record(std::string_view name, const nlohmann::json& params) const {
    EngineContext::Current().Get<AnalyticsRecorder>().Record(sink_, name, params);
}

// A missing or malformed format entry gives an empty object, so callers fall back to their own
// defaults. The section is fetched on each call; pending loads keep the copy they captured.
nlohmann::json SandboxMediation::FormatSettings(Format format) const {
    nlohmann::json section = SandboxSettings::Section(section_);
    auto it = section.find(MediationFormatName(format));
    return it != section.end() && it->is_object() ? *it : nlohmann::json::object();
}

void SandboxMediation::SetSdkKey(const std::string& key) {
    sdkKey_ = key;
    // The key is a secret: only whether one was given is recorded.
    Record("setSdkKey", {{"given", !key.empty()}});
}

void SandboxMediation::SetUserId(const std::string& id) {
    userId_ = id;
    Record("setUserId", {{"userId", id}});
}

void SandboxMediation::SetHasUserConsent(bool consent) {
    hasUserConsent_ = consent;
    Record("setHasUserConsent", {{"consent", consent}});
}

void SandboxMediation::SetDoNotSell(bool doNotSell) {
    doNotSell_ = doNotSell;
    Record("setDoNotSell", {{"doNotSell", doNotSell}});
}

// Safe to repeat in any state: when initialised, the event is raised again for the late caller;
// while a start is pending, the call is only recorded and the pending answer serves it.
void SandboxMediation::InitializeSdk() {
    Record("initializeSdk", {{"hasSdkKey", hasSdkKey()}});
    if (initialized_) {
        SandboxTimer::After(0, [this] { sdkInitialized_.Invoke(); });
        return;
    }
    if (initializing_) return;
    nlohmann::json section = SandboxSettings::Section(section_);
    // Both early returns come before initializing_ is set and raise no event, so a later call
    // starts afresh, for instance once a key has been given.
    if (SandboxSettings::Flag(section, "initFails", false)) return;
    if (needsSdkKey_ && sdkKey_.empty()) {
        Debug::LogWarning("Mediation: initialised without an SDK key; it stays uninitialised");
        return;
    }
    initializing_ = true;
    SandboxTimer::After(SandboxSettings::Number(section, "initDelaySeconds", 0.3), [this] {
        initializing_ = false;
        // Set before the event, so a listener can load its first ad from inside the handler.
        initialized_ = true;
        Record("initialized");
        sdkInitialized_.Invoke();
    });
}

// The script is consumed per format, not per ad unit. With fillSequence [false, true] the first
// load of a format fails, the second fills and the third goes on to fillRate. Calling this uses up
// an entry or a draw, so it must run once per load.
bool SandboxMediation::DecideFill(Format format, const nlohmann::json& settings) {
    const int i = MediationIndex(format);
    auto seq = settings.find("fillSequence");
    if (seq != settings.end() && seq->is_array() && fillIndex_[i] < seq->size()) {
        const nlohmann::json& entry = (*seq)[fillIndex_[i]++];
        // An entry that is not a boolean still takes its turn and counts as no fill.
        return entry.is_boolean() ? entry.get<bool>() : false;
    }
    // Seeded on the first draw only, so later changes to "seed" have no effect. All formats draw
    // from the same generator, so the order of loads across formats decides which draw each one
    // gets.
    if (!seeded_) {
        seeded_ = true;
        random_.seed(static_cast<uint32_t>(SandboxSettings::Number(SandboxSettings::Section(section_), "seed", 7)));
    }
    const double rate = SandboxSettings::Number(settings, "fillRate", 1.0);
    // Draws lie from 0 up to but not including 1: a rate of 1 fills every time and 0 never; with a
    // rate of 0.25 a draw of 0.3 is no fill.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < rate;
}

SandboxMediation::AdInfo SandboxMediation::MakeInfo(Format format, const std::string& adUnitId,
                                                    const std::string& placement, const nlohmann::json& settings) {
    AdInfo info;
    info.adUnitId = adUnitId;
    info.networkName = SandboxSettings::Text(settings, "network", "SandboxNetwork");
    info.networkPlacement = std::string(MediationFormatName(format)) + "_sandbox";
    info.placement = placement;
    // Each call takes a new number, also for a show that fails. After a first load reported as
    // sandbox-creative-1, showing that ad reports sandbox-creative-2.
    info.creativeId = "sandbox-creative-" + std::to_string(++creativeCounter_);
    info.revenue = SandboxSettings::Number(settings, "revenue", 0.01);
    return info;
}

void SandboxMediation::Load(Format format, const std::string& adUnitId) {
    const int i = MediationIndex(format);
    Record("load", {{"format", MediationFormatName(format)}, {"adUnitId", adUnitId}});
    if (!initialized_) {
        Debug::LogWarning("Mediation: load before the SDK is initialised");
        // Fails without touching the slot or the load count, so the same ad unit can be loaded
        // normally after initialisation.
        SandboxTimer::After(0, [this, format, adUnitId] { On(format).OnAdLoadFailedEvent.Invoke(adUnitId, -1); });
        return;
    }
    Slot& slot = slots_[i][adUnitId];
    if (slot.loading || slot.ready) return;  // the SDK ignores a load while one is held or pending
    slot.loading = true;
    ++loads_[i];
    const uint64_t generation = ++slot.generation;
    nlohmann::json settings = FormatSettings(format);
    // Decided now rather than when the delay ends, so scripted fills follow the order of the Load
    // calls even if formats have different delays.
    const bool filled = DecideFill(format, settings);
    SandboxTimer::After(SandboxSettings::Number(settings, "loadDelaySeconds", 1.0), [this, format, i, adUnitId,
                                                                                     generation, filled, settings] {
        Slot& s = slots_[i][adUnitId];
        if (s.generation != generation) return;
        // The slot is updated before the events, so a handler may show the ad at once or, after a
        // failure, call Load again without being ignored.
        s.loading = false;
        s.ready = filled;
        Record(filled ? "loaded" : "loadFailed", {{"format", MediationFormatName(format)}, {"adUnitId", adUnitId}});
        if (filled)
            On(format).OnAdLoadedEvent.Invoke(adUnitId, MakeInfo(format, adUnitId, "", settings));
        else
            On(format).OnAdLoadFailedEvent.Invoke(adUnitId, kNoFillCode);
    });
}

bool SandboxMediation::IsReady(Format format, const std::string& adUnitId) const {
    const auto& slots = slots_[MediationIndex(format)];
    // Looks up with find, so asking about an unknown ad unit does not create a slot for it.
    auto it = slots.find(adUnitId);
    return initialized_ && it != slots.end() && it->second.ready;
}

// Either uses up the held ad and puts it on screen, or reports a display failure. The info is
// built before that choice because both outcomes carry it.
void SandboxMediation::Show(Format format, const std::string& adUnitId, const std::string& placement) {
    const int i = MediationIndex(format);
    nlohmann::json settings = FormatSettings(format);
    Record("show", {{"format", MediationFormatName(format)}, {"adUnitId", adUnitId}, {"placement", placement}});
    AdInfo info = MakeInfo(format, adUnitId, placement, settings);
    if (!IsReady(format, adUnitId) || showing_.active || SandboxSettings::Flag(settings, "showFails", false)) {
        // A failed show uses up the held ad, as the SDK does.
        if (slots_[i].count(adUnitId)) slots_[i][adUnitId].ready = false;
        SandboxTimer::After(0, [this, format, adUnitId, info] {
            Record("displayFailed", {{"format", MediationFormatName(format)}, {"adUnitId", adUnitId}});
            On(format).OnAdDisplayFailedEvent.Invoke(adUnitId, -23, info);
        });
        return;
    }
    // Cleared as soon as the show starts, so the next ad for this unit can be loaded while this
    // one is still on screen.
    slots_[i][adUnitId].ready = false;
    showing_ = Showing{true, format, info, false, ++nextShowId_};
    // The timers below compare this id with the ad then on screen. If show 1 is closed early and
    // show 2 opens, the timers of show 1 find id 2 and do nothing.
    const uint64_t id = showing_.id;
    ++impressions_[i];
    // Works from its captured info, not from showing_, so display and revenue are reported in this
    // order even if the ad has been closed by then.
    SandboxTimer::After(0, [this, format, adUnitId, info] {
        Record("displayed", MediationInfoJson(info));
        On(format).OnAdDisplayedEvent.Invoke(adUnitId, info);
        Record("revenuePaid", MediationInfoJson(info));
        On(format).OnAdRevenuePaidEvent.Invoke(adUnitId, info);
    });
    // In headless runs, watch against duration decides the reward: with watchSeconds 3 and
    // durationSeconds 5, Hide clears showing_ at 3 and the reward callback at 5 finds nothing
    // active. For other formats the watch time is also what the overlay is given.
    const double watch = SandboxSettings::Number(settings, "watchSeconds", 5.0);
    const double duration = SandboxSettings::Number(settings, "durationSeconds", 5.0);
    const bool rewardedFormat = format == Format::Rewarded;
    overlay_ = &MediationAdOverlay::Create(*this, MediationFormatName(format), info.networkName,
                                           rewardedFormat ? duration : watch);
    if (rewardedFormat)
        // A close before this time (the viewer's or the player's) leaves the ad unrewarded.
        SandboxTimer::After(duration, [this, id] {
            if (!showing_.active || showing_.id != id) return;
            showing_.rewarded = true;
            Record("rewardReceived", MediationInfoJson(showing_.info));
            On(showing_.format).OnAdReceivedRewardEvent.Invoke(showing_.info.adUnitId, showing_.info);
        });
    // Headless, the viewer closes the ad after the watch time; in a window the player presses close.
    if (EngineContext::Current().options().headless) SandboxTimer::After(watch, [this, id] { Hide(id); });
}

void SandboxMediation::Hide(uint64_t id) {
    if (!showing_.active || showing_.id != id) return;
    // The state is copied and cleared before the hidden event, so a handler can show the next ad
    // right away; otherwise that Show would fail because an ad is still active. The overlay is
    // released first for the same reason, or the new ad's overlay would be the one destroyed.
    Showing closed = showing_;
    showing_ = Showing{};
    if (GameObject* overlay = overlay_.get()) Destroy(overlay);
    overlay_ = nullptr;
    Record("hidden", MediationInfoJson(closed.info));
    On(closed.format).OnAdHiddenEvent.Invoke(closed.info.adUnitId, closed.info);
}

// A click leaves the ad on screen; only Hide ends it.
void SandboxMediation::ClickFullScreenAd() {
    if (!showing_.active) return;
    Record("clicked", MediationInfoJson(showing_.info));
    On(showing_.format).OnAdClickedEvent.Invoke(showing_.info.adUnitId, showing_.info);
}

void SandboxMediation::CloseFullScreenAd() {
    // Passing the current id makes Hide's check succeed; with no ad up, the call does nothing.
    if (showing_.active) Hide(showing_.id);
}

void SandboxMediation::CreateBanner(const std::string& adUnitId, const std::string& position) {
    Record("createBanner", {{"adUnitId", adUnitId}, {"position", position}});
    // Creating the same ad unit again only changes its position; visibility and the refresh loop
    // carry on. Nothing is loaded before ShowBanner.
    banners_[adUnitId].position = position;
}

void SandboxMediation::ShowBanner(const std::string& adUnitId) {
    Record("showBanner", {{"adUnitId", adUnitId}});
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        Debug::LogWarning("Mediation: show of a banner that was never created");
        return;
    }
    // A second show must stop here, or it would start another refresh loop and count extra
    // impressions.
    if (it->second.visible) return;
    it->second.visible = true;
    ++it->second.refreshGeneration;
    BannerImpression(adUnitId);
}

// Also discards a load still under way: a show that set the generation to 1 is followed by 2 here,
// and the answer carrying 1 is ignored.
void SandboxMediation::HideBanner(const std::string& adUnitId) {
    Record("hideBanner", {{"adUnitId", adUnitId}});
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return;
    it->second.visible = false;
    ++it->second.refreshGeneration;  // a hidden banner stops refreshing
    if (GameObject* overlay = it->second.overlay.get()) Destroy(overlay);
    it->second.overlay = nullptr;
}

// True from ShowBanner on, even before the first fill puts the overlay up.
bool SandboxMediation::IsBannerShowing(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it != banners_.end() && it->second.visible;
}

// One turn of the banner loop: request, delayed answer, then the next refresh. With a load delay
// of 1 second and a refresh of 30, filled banners pay at 1, 32 and 63 seconds, since the refresh
// wait starts only after the answer.
void SandboxMediation::BannerImpression(const std::string& adUnitId) {
    nlohmann::json settings = FormatSettings(Format::Banner);
    const uint64_t generation = banners_[adUnitId].refreshGeneration;
    const bool filled = DecideFill(Format::Banner, settings);
    ++loads_[MediationIndex(Format::Banner)];
    SandboxTimer::After(
        SandboxSettings::Number(settings, "loadDelaySeconds", 1.0), [this, adUnitId, generation, filled, settings] {
            auto it = banners_.find(adUnitId);
            if (it == banners_.end() || it->second.refreshGeneration != generation) return;
            Callbacks& on = On(Format::Banner);
            if (!filled) {
                Record("loadFailed", {{"format", "banner"}, {"adUnitId", adUnitId}});
                on.OnAdLoadFailedEvent.Invoke(adUnitId, kNoFillCode);
            } else {
                AdInfo info = MakeInfo(Format::Banner, adUnitId, "", settings);
                // The overlay is made on the first fill and kept across refreshes and later
                // no-fills, until HideBanner removes it.
                if (!it->second.overlay.get())
                    it->second.overlay = &MediationBannerOverlay::Create(*this, adUnitId, info.networkName);
                ++impressions_[MediationIndex(Format::Banner)];
                Record("loaded", MediationInfoJson(info));
                on.OnAdLoadedEvent.Invoke(adUnitId, info);
                Record("revenuePaid", MediationInfoJson(info));
                on.OnAdRevenuePaidEvent.Invoke(adUnitId, info);
            }
            // Reached after a no-fill as well, so an empty banner asks again after the refresh
            // time.
            ScheduleBannerRefresh(adUnitId);
        });
}

void SandboxMediation::ScheduleBannerRefresh(const std::string& adUnitId) {
    const double refresh = SandboxSettings::Number(FormatSettings(Format::Banner), "refreshSeconds", 30.0);
    const uint64_t generation = banners_[adUnitId].refreshGeneration;
    SandboxTimer::After(refresh, [this, adUnitId, generation] {
        auto it = banners_.find(adUnitId);
        // Visibility is tested besides the generation: a handler that hides the banner during the
        // load event raises the generation before ScheduleBannerRefresh reads it, so the numbers
        // alone would match.
        if (it == banners_.end() || !it->second.visible || it->second.refreshGeneration != generation) return;
        BannerImpression(adUnitId);
    });
}

void SandboxMediation::ClickBanner(const std::string& adUnitId) {
    if (!IsBannerShowing(adUnitId)) return;
    // Only the ad unit id is filled in; a click listener sees an empty network and zero revenue.
    AdInfo info;
    info.adUnitId = adUnitId;
    Record("bannerClicked", {{"adUnitId", adUnitId}});
    On(Format::Banner).OnAdClickedEvent.Invoke(adUnitId, info);
}

}  // namespace platform
