#pragma once
// The player inside the binary (`dunmere --autoplay`): an input driver that looks at the screen (Sight) a few
// times a second, picks the first goal of its list that has something to do in what it sees, and acts as a
// person would: it pushes the stick and taps the screen where a button is drawn. It keeps no knowledge of the
// game beyond what it saw, so a restart in the middle of a run only means looking again.
//
// Goals, first that applies wins: answer popups and close finished ads; tap to play; tap where the tutorial's
// hand points; on the end-of-dig card take the reward; in a town screen sell, buy upgrades and hires, leave;
// inside a dig site dig the top layer (and light dynamite); outside follow the tutorial's arrow, sell what the
// backpack holds, enter open sites, pay for plots, cross a new bridge, pick up tourists' coins.
// Adding a goal: write a `bool Goal(const Sight&)` member that returns true when it acted and add it to Think's
// list at its priority.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/Ground.h"
#include "app/autoplay/Sight.h"
#include "platform/input/InputDriver.h"

namespace dunmere::autoplay {

class Autoplay : public platform::InputDriver {
public:
    struct Options {
        bool log = false;  // one line per decision on stderr
        uint32_t seed = 1;
    };
    explicit Autoplay(Options options);

    void Drive(platform::InputFrame& frame) override;

    // The map the character stands on, from where it is drawn, counted once it is off the bridge that leads
    // there (-1 before it was seen).
    int mapSeen() const { return mapSeen_; }
    const std::string& decision() const { return decision_; }

private:
    using Goal = bool (Autoplay::*)(const Sight&);
    void Think(platform::InputFrame& frame);

    bool AnswerPopup(const Sight& s);
    bool CloseAd(const Sight& s);
    bool TapToPlay(const Sight& s);
    bool FollowHand(const Sight& s);
    bool EndOfDig(const Sight& s);
    bool TownScreen(const Sight& s);
    bool DigSite(const Sight& s);
    bool FollowArrow(const Sight& s);
    bool Sell(const Sight& s);
    bool BuyUpgrades(const Sight& s);
    bool EnterSite(const Sight& s);
    bool CrossBridge(const Sight& s);
    bool UnlockByVideo(const Sight& s);
    bool PayForPlot(const Sight& s);
    bool PickUpCoins(const Sight& s);
    bool Wander(const Sight& s);

    // Acting.
    void Tap(platform::Vector2 screenPoint, const std::string& what);
    void Tap(const SeenWidget& w) { Tap(w.centre(), std::string(w.path)); }
    // Walks to `target` on the ground by the shortest way round what stands between; true once within `reach`
    // (the stick is then released).
    bool WalkTo(platform::Vector3 target, float reach);
    // Pushes the stick straight toward `target`; true once within `reach`. `last`: slow down on the last metre.
    bool Steer(platform::Vector3 target, float reach, bool last = true);
    // Walks onto the pad of `holder` and stands there; after `patience` seconds there the holder rests a while.
    bool Arrive(const std::string& holder, platform::Vector3 pad, float reach, double patience);
    void Decide(const std::string& decision);
    bool Busy(const std::string& key) const;  // a target given up or just used, for a while
    void Rest(const std::string& key, double seconds);

    Options options_;
    Sight sight_;
    platform::InputFrame* frame_ = nullptr;
    std::optional<platform::Vector2> stick_;
    int64_t nextThink_ = 0;
    double lastTap_ = -1e9;
    platform::Vector2 lastHand_;
    std::string decision_;
    std::string target_;     // the pad or thing being walked to
    double arrivedAt_ = -1;  // game seconds; -1 while walking
    std::map<std::string, double> restUntil_;
    // Walking: where the character was when progress was last checked, for getting unstuck.
    platform::Vector3 lastPosition_;
    double lastProgress_ = 0;
    double sidestepUntil_ = 0;
    float sidestepSign_ = 1;
    platform::Vector3 heading_;
    // What the eyes read this frame.
    platform::Vector3 player_;
    bool playerSeen_ = false;
    double coins_ = 0, artifacts_ = 0;
    int mapSeen_ = -1;
    double nextStatus_ = 0;
    // Remembered prices: the cheapest offer seen on each town screen, and what each locked site still asks.
    std::map<std::string, double> screenCheapest_;
    std::map<std::string, double> sitePrices_;  // by holder, from the "$" signs of plots on sale
    std::string openScreen_;                    // the town screen last seen open, and since when
    double openedAt_ = 0;
    std::string arrowHolder_;  // what the tutorial's arrow points at (empty: no arrow)
    // Coins kept for what leads on (the next site, the tutorial's next building) rather than spent in the shops.
    double Reserve(const std::string& exceptScreen) const;
    // The building under the tutorial's arrow, from what is drawn near it.
    const SeenThing* ArrowPad(const Sight& s) const;
    uint32_t random_;
    // The way being walked: its corners, for which target, planned when.
    Ground ground_;
    std::vector<platform::Vector3> way_;
    platform::Vector3 wayTarget_;
    bool planned_ = false;
};

}  // namespace dunmere::autoplay
