#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace dunmere::autoplay {

namespace {

using platform::Vector2;
using platform::Vector3;

constexpr int kThinkFrames = 3;        // looks at the screen every third frame (20 times a game second)
constexpr float kMapSpacing = 100.0f;  // the maps lie side by side along x
constexpr double kTapInterval = 0.35;  // a person taps no faster than this
constexpr float kBridgeHalf = 13.0f;   // a bridge reaches this far either side of the boundary of two maps

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

int MapOf(Vector3 p) { return static_cast<int>(std::floor((p.x + kMapSpacing / 2) / kMapSpacing)); }

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The object above a pad that names the plot or building: ".../Sites/Site2/LockedPlot/Pad" -> ".../Sites/Site2".
std::string HolderOf(std::string_view path) {
    for (std::string_view part : {"/LockedPlot/", "/Built/"}) {
        const std::size_t at = path.find(part);
        if (at != std::string_view::npos) return std::string(path.substr(0, at));
    }
    return std::string(path);
}

}  // namespace

Autoplay::Autoplay(Options options) : options_(options), random_(options.seed * 2654435761u + 1u) {}

void Autoplay::Drive(platform::InputFrame& frame) {
    if (frame.time >= 0 && platform::Time::frameCount() >= nextThink_) {
        nextThink_ = platform::Time::frameCount() + kThinkFrames;
        frame_ = &frame;
        Think(frame);
        frame_ = nullptr;
    }
    frame.stick = stick_;
}

void Autoplay::Think(platform::InputFrame&) {
    sight_.Look();
    const Sight& s = sight_;
    playerSeen_ = false;
    if (const SeenThing* legs = s.Thing("Player/Model/Legs")) {
        player_ = legs->position;
        playerSeen_ = true;
        // On a map once off the bridge that leads there (the boundary lies halfway along the bridge).
        const int map = MapOf(player_);
        const float fromBoundary = std::abs(player_.x - (static_cast<float>(map) - 0.5f) * kMapSpacing);
        if (map != mapSeen_ && (mapSeen_ < 0 || fromBoundary > kBridgeHalf + 1.0f)) {
            if (options_.log && mapSeen_ >= 0) std::fprintf(stderr, "[autoplay] t=%.1f on map %d\n", s.time, map);
            mapSeen_ = map;
        }
    }
    const SeenWidget* coins = s.Widget("CoinCounter/Amount");
    const SeenWidget* artifacts = s.Widget("ArtifactCounter/Amount");
    coins_ = coins ? std::max(0.0, ReadAmount(coins->text)) : 0;
    artifacts_ = artifacts ? std::max(0.0, ReadAmount(artifacts->text)) : 0;
    // Prices on the signs of locked sites are remembered while out of sight; a built site asks nothing more.
    for (const SeenThing& sign : s.signs)
        if (sign.text.rfind("$", 0) == 0) sitePrices_[HolderOf(sign.path)] = ReadAmount(sign.text);
    for (const SeenThing* pad : s.Things("Built/EntrancePad")) sitePrices_.erase(HolderOf(pad->path));
    for (const SeenThing* pad : s.Things("Built/EntryPad")) sitePrices_.erase(HolderOf(pad->path));
    // Kept while a screen covers the world.
    if (playerSeen_ && !s.Widget("DigExitButton") && !s.Widget("ExitButton")) {
        const SeenThing* pad = ArrowPad(s);
        arrowHolder_ = pad ? HolderOf(pad->path) : std::string();
    }
    if (options_.log && s.time >= nextStatus_) {
        nextStatus_ = s.time + 30.0;
        std::fprintf(
            stderr, "[autoplay] t=%.1f status: at (%.1f, %.1f) on map %d, %.0f coins (%.0f kept), %.0f artifacts: %s\n",
            s.time, player_.x, player_.z, mapSeen_, coins_, std::min(coins_, Reserve({})), artifacts_,
            decision_.c_str());
    }

    // In order of priority: the first goal with something to do in this sight acts.
    static constexpr Goal kGoals[] = {
        &Autoplay::AnswerPopup, &Autoplay::CloseAd,     &Autoplay::TapToPlay,   &Autoplay::FollowHand,
        &Autoplay::EndOfDig,    &Autoplay::TownScreen,  &Autoplay::DigSite,     &Autoplay::Sell,
        &Autoplay::FollowArrow, &Autoplay::BuyUpgrades, &Autoplay::EnterSite,   &Autoplay::UnlockByVideo,
        &Autoplay::PayForPlot,  &Autoplay::CrossBridge, &Autoplay::PickUpCoins, &Autoplay::Wander};
    for (Goal goal : kGoals)
        if ((this->*goal)(s)) return;
    stick_.reset();
}

// ---- Screens -------------------------------------------------------------------------------------------------

bool Autoplay::AnswerPopup(const Sight& s) {
    const SeenWidget* accept = s.Widget("AcceptButton");
    if (!accept || !accept->pressable) return false;
    stick_.reset();
    Decide("answer the privacy popup");
    Tap(*accept);
    return true;
}

bool Autoplay::CloseAd(const Sight& s) {
    const SeenWidget* close = s.Widget("MediationAd/CloseButton");
    if (!close) return false;
    stick_.reset();
    // A rewarded ad pays only when watched to its end: wait until it says so.
    const SeenWidget* countdown = s.Widget("MediationAd/Body/Countdown");
    if (countdown && Contains(countdown->text, " in ")) {
        Decide("watch the ad");
        return true;
    }
    Decide("close the ad");
    Tap(*close);
    return true;
}

bool Autoplay::TapToPlay(const Sight& s) {
    const SeenWidget* play = s.ButtonWithText("TAP TO PLAY");
    if (!play || !play->pressable) return false;
    stick_.reset();
    Decide("tap to play");
    Tap(*play);
    return true;
}

bool Autoplay::FollowHand(const Sight& s) {
    const SeenWidget* hand = s.Widget("Tutorial/Hand");
    if (!hand) return false;
    stick_.reset();
    // The hand glides to what it points at; tap once it has settled.
    const Vector2 at = hand->centre();
    const bool settled = (at - lastHand_).magnitude() < 2.0f;
    lastHand_ = at;
    Decide("tap where the tutorial's hand points");
    if (settled) Tap(at, "the tutorial's hand");
    return true;
}

bool Autoplay::EndOfDig(const Sight& s) {
    const SeenWidget* claim = s.Widget("RewardedButton");
    const SeenWidget* noThanks = s.Widget("NoThanksButton");
    if (!claim && !noThanks) return false;
    stick_.reset();
    // The tripled reward by a video first; the plain one when no video comes.
    if (claim && claim->pressable && !Busy("claim")) {
        Decide("site complete: claim the tripled reward with a video");
        Tap(*claim);
        Rest("claim", 4.0);
        return true;
    }
    if (noThanks && noThanks->pressable && Busy("claim") && restUntil_["claim"] - s.time < 1.5) {
        Decide("site complete: take the reward");
        Tap(*noThanks);
        return true;
    }
    Decide("site complete: wait for the coins");
    return true;
}

bool Autoplay::TownScreen(const Sight& s) {
    const SeenWidget* exit = nullptr;
    for (auto it = s.widgets.rbegin(); it != s.widgets.rend() && !exit; ++it)
        if (it->button && it->name() == "ExitButton") exit = &*it;
    if (!exit) return false;
    stick_.reset();
    const std::string screen = HolderOf(exit->path);
    // Sell everything the backpack holds.
    if (const SeenWidget* sell = s.Widget("SellButton"); sell && sell->pressable) {
        Decide("store: sell the artifacts");
        Tap(*sell);
        return true;
    }
    // Buy the cheapest thing on offer that the coins pay for beyond what is kept for the next site (never the
    // video offers).
    const double reserve = Reserve(screen);
    const SeenWidget* best = nullptr;
    double bestPrice = std::numeric_limits<double>::max(), cheapest = 0;
    for (const SeenWidget& w : s.widgets) {
        if (!w.button || Contains(w.name(), "Reward") || w.name() == "ExitButton" || w.name() == "SellButton") continue;
        const double price = ReadAmount(w.text);
        if (price <= 0) continue;
        if (cheapest == 0 || price < cheapest) cheapest = price;
        if (w.pressable && price <= coins_ - reserve && price < bestPrice) {
            best = &w;
            bestPrice = price;
        }
    }
    if (screen != openScreen_) {
        openScreen_ = screen;
        openedAt_ = s.time;
    }
    if (cheapest > 0) screenCheapest_[screen] = cheapest;
    if (best) {
        Decide("town screen: buy " + best->text);
        Tap(*best);
        return true;
    }
    // The screen slides in and fills its rows: look a moment before leaving it.
    if (s.time - openedAt_ < 0.8) {
        Decide("town screen: look at the offers");
        return true;
    }
    Decide("town screen: leave");
    Tap(*exit);
    Rest(screen, 20.0);
    return true;
}

// ---- Digging -------------------------------------------------------------------------------------------------

bool Autoplay::DigSite(const Sight& s) {
    const SeenWidget* exit = s.Widget("DigExitButton");
    if (!exit || !playerSeen_) return false;
    if (const SeenWidget* tnt = s.ButtonWithText("TNT"); tnt && tnt->pressable && !Contains(tnt->name(), "Reward")) {
        Decide("dig: light the dynamite");
        Tap(*tnt);
        return true;
    }
    // The pit the character stands in is the one whose floor is nearest; its top layer is its highest cubes, the
    // nearest of those first.
    const SeenThing* floor = nullptr;
    for (const SeenThing* f : s.Things("DigArea/Floor"))
        if (!floor || Flat(f->position, player_) < Flat(floor->position, player_)) floor = f;
    if (!floor) return false;
    const std::string_view site = floor->path.substr(0, floor->path.size() - std::string_view("/Floor").size());
    float top = -std::numeric_limits<float>::max();
    for (const SeenThing& t : s.things)
        if (t.name() == "DigCube" && t.Under(site)) top = std::max(top, t.position.y);
    const SeenThing* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const SeenThing& t : s.things) {
        if (t.name() != "DigCube" || !t.Under(site) || t.position.y < top - 0.3f) continue;
        // Keep going the way it walks: a cube ahead counts as nearer.
        const float d = Flat(t.position, player_) - 0.5f * Vector3::Dot((t.position - player_).normalized(), heading_);
        if (d < best) {
            best = d;
            nearest = &t;
        }
    }
    if (!nearest) {
        Decide("dig: wait for the next layer");
        stick_.reset();
        return true;
    }
    Decide("dig the top layer");
    // Walk through the cube, not onto its centre: the digger touches what is ahead.
    Vector3 to = nearest->position - player_;
    to.y = 0;
    Vector3 through = nearest->position + (to.magnitude() > 0.01f ? to.normalized() : Vector3{1, 0, 0}) * 0.8f;
    Steer(through, 0.05f);
    return true;
}

// ---- The world -----------------------------------------------------------------------------------------------

bool Autoplay::CrossBridge(const Sight& s) {
    if (!playerSeen_) return false;
    for (const SeenThing* deck : s.Things("Deck")) {
        // A bridge leads from the map it stands on to the next one, eastwards.
        if (MapOf(deck->position) != MapOf(player_) || player_.x > deck->position.x + 8.0f) continue;
        const Vector3 start = deck->position + Vector3{-9, 0, 0};
        const Vector3 beyond = deck->position + Vector3{16, 0, 0};
        const bool onIt = std::abs(player_.z - deck->position.z) < 1.5f && player_.x > start.x - 1.0f;
        Decide("cross the bridge to the next map");
        target_ = std::string(deck->path);
        if (onIt)
            Steer(beyond, 1.0f);
        else
            WalkTo(start, 1.0f);
        return true;
    }
    return false;
}

const SeenThing* Autoplay::ArrowPad(const Sight& s) const {
    const SeenThing* arrow = nullptr;
    for (const SeenThing& t : s.things)
        if (t.path.rfind("TutorialArrow", 0) == 0) arrow = &t;
    if (!arrow) return nullptr;
    // The arrow hangs over what to go to: the pad nearest below it.
    const SeenThing* pad = nullptr;
    float best = 14.0f;
    for (const SeenThing& t : s.things) {
        if (t.name() != "Pad" && t.name() != "EntrancePad" && t.name() != "EntryPad") continue;
        // Pads lie in front of what they open, on the camera's side.
        if (t.position.z > arrow->position.z) continue;
        const float d = Flat(t.position, arrow->position);
        if (d < best) {
            best = d;
            pad = &t;
        }
    }
    return pad;
}

bool Autoplay::FollowArrow(const Sight& s) {
    if (!playerSeen_) return false;
    const SeenThing* pad = ArrowPad(s);
    if (!pad || Busy(HolderOf(pad->path))) return false;
    const std::string holder = HolderOf(pad->path);
    const bool locked = pad->name() == "Pad";
    if (locked && coins_ <= 0) return false;
    // A screen whose offers were seen to cost more than the coins: come back when they pay for one.
    if (auto it = screenCheapest_.find(holder); !locked && it != screenCheapest_.end() && it->second > coins_)
        return false;
    Decide("follow the tutorial's arrow to " + holder);
    Arrive(holder, pad->position, locked ? 0.8f : 0.4f, 5.0);
    return true;
}

bool Autoplay::Sell(const Sight& s) {
    if (artifacts_ <= 0 || !playerSeen_) return false;
    const SeenThing* pad = nullptr;
    for (const SeenThing* t : s.Things("Built/EntryPad"))
        if (Contains(t->path, "Store")) pad = t;
    if (!pad || Busy(HolderOf(pad->path))) return false;
    Decide("sell the backpack at the store");
    Arrive(HolderOf(pad->path), pad->position, 0.4f, 5.0);
    return true;
}

bool Autoplay::EnterSite(const Sight& s) {
    if (!playerSeen_) return false;
    // An open site shows its teleport marker over the entrance.
    const SeenThing* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const SeenThing* pad : s.Things("Built/EntrancePad")) {
        if (MapOf(pad->position) != MapOf(player_) || Busy(HolderOf(pad->path))) continue;
        bool marked = false;
        for (const SeenThing& t : s.things)
            if (t.name() == "Ring" && Flat(t.position, pad->position) < 1.5f) marked = true;
        const float d = Flat(pad->position, player_);
        if (marked && d < bestDistance) {
            bestDistance = d;
            best = pad;
        }
    }
    if (!best) return false;
    Decide("enter the site " + HolderOf(best->path));
    Arrive(HolderOf(best->path), best->position, 0.4f, 5.0);
    return true;
}

bool Autoplay::UnlockByVideo(const Sight& s) {
    if (!playerSeen_) return false;
    // A VIP plot opens for a watched video: stand on it until the bar fills, then watch the ad to its end.

    for (const SeenThing& sign : s.signs) {
        if (!Contains(sign.text, "VIP") || MapOf(sign.position) != MapOf(player_)) continue;
        const std::string holder = HolderOf(sign.path);
        const SeenThing* pad = s.Thing(holder + "/LockedPlot/Pad");
        if (!pad || Busy(holder)) continue;
        Decide("unlock the VIP plot " + holder + " with a video");
        Arrive(holder, pad->position, 0.8f, 4.0);
        return true;
    }
    return false;
}

bool Autoplay::PayForPlot(const Sight& s) {
    if (!playerSeen_ || coins_ <= 0) return false;
    // Sites first, they lead to the bridge: put the coins into the cheapest locked site of this map (a part paid
    // stays paid). Town buildings are bought where the tutorial's arrow points.
    const SeenThing* pick = nullptr;
    double pickPrice = std::numeric_limits<double>::max();
    for (const SeenThing& sign : s.signs) {
        if (sign.text.rfind("$", 0) != 0 || !Contains(sign.path, "/Sites/")) continue;
        const double price = ReadAmount(sign.text);
        const std::string holder = HolderOf(sign.path);
        if (price <= 0 || MapOf(sign.position) != MapOf(player_)) continue;
        if (price < pickPrice) {
            pickPrice = price;
            pick = &sign;
        }
    }
    if (!pick) return false;
    // Resting from the cheapest one keeps the coins for it rather than spreading them over several.
    const std::string holder = HolderOf(pick->path);
    const SeenThing* pad = s.Thing(holder + "/LockedPlot/Pad");
    if (!pad || Busy(holder)) return false;
    Decide((pickPrice <= coins_ ? "buy the plot " : "pay toward the plot ") + holder);
    Arrive(holder, pad->position, 0.8f, 5.0);  // payment runs while the character stands still
    return true;
}

bool Autoplay::BuyUpgrades(const Sight& s) {
    if (!playerSeen_) return false;
    // Worth a visit when the coins reach the cheapest price seen there (or to look, when nothing is known).
    for (const SeenThing* pad : s.Things("Built/EntryPad")) {
        if (!Contains(pad->path, "Upgrade") && !Contains(pad->path, "Souvenir") && !Contains(pad->path, "Hiring"))
            continue;
        const std::string holder = HolderOf(pad->path);
        const auto known = screenCheapest_.find(holder);
        const double spare = coins_ - std::min(Reserve(holder), coins_);
        if (Busy(holder)) continue;
        if (known != screenCheapest_.end() ? (known->second <= 0 || spare < known->second) : spare < 50) continue;
        Decide("buy upgrades at " + holder);
        Arrive(holder, pad->position, 0.4f, 5.0);
        return true;
    }
    return false;
}

bool Autoplay::PickUpCoins(const Sight& s) {
    if (!playerSeen_) return false;
    const SeenThing* nearest = nullptr;
    float best = 30.0f;
    for (const SeenThing& t : s.things) {
        if (t.name().rfind("TouristCoin", 0) != 0) continue;
        const float d = Flat(t.position, player_);
        if (d < best) {
            best = d;
            nearest = &t;
        }
    }
    if (!nearest) return false;
    Decide("pick up the tourists' coins");
    WalkTo(nearest->position, 0.2f);
    return true;
}

bool Autoplay::Wander(const Sight&) {
    if (!playerSeen_) return false;
    // Nothing to do: wait among the finished sites, where tourists drop their coins.
    const Vector3 centre{static_cast<float>(MapOf(player_)) * kMapSpacing, 0, 4};
    Decide("wait for tourists");
    WalkTo(centre, 3.0f);
    return true;
}

// ---- Acting --------------------------------------------------------------------------------------------------

void Autoplay::Tap(Vector2 screenPoint, const std::string& what) {
    if (sight_.time - lastTap_ < kTapInterval) return;
    lastTap_ = sight_.time;
    if (frame_) frame_->pointerPresses.push_back(screenPoint);
    if (options_.log)
        std::fprintf(stderr, "[autoplay] t=%.1f tap %s at (%.0f, %.0f)\n", sight_.time, what.c_str(), screenPoint.x,
                     screenPoint.y);
}

bool Autoplay::Arrive(const std::string& holder, Vector3 pad, float reach, double patience) {
    if (holder != target_) {
        target_ = holder;
        arrivedAt_ = -1;
    }
    if (!WalkTo(pad, reach)) return false;
    // Standing there and nothing comes of it (a screen that does not open, a payment that stopped): leave it be.
    if (arrivedAt_ < 0) arrivedAt_ = sight_.time;
    if (sight_.time - arrivedAt_ > patience) {
        Rest(holder, 30.0);
        arrivedAt_ = -1;
    }
    return true;
}

bool Autoplay::WalkTo(Vector3 target, float reach) {
    if (Flat(player_, target) <= reach) {
        planned_ = false;
        return Steer(target, reach);
    }
    // Down in a pit the ground around is out of sight: straight on.
    if (player_.y < -0.5f) return Steer(target, reach);
    const double now = sight_.time;
    const bool stuck = now - lastProgress_ > 1.0;
    // Plan again for a new target, when stuck, or when the next corner went out of reach (a building popped in).
    if (!planned_ || Flat(target, wayTarget_) > 0.5f || stuck ||
        (!way_.empty() && ground_.surveyed() && !ground_.Clear(player_, way_.front()))) {
        // Off every pad but the one walked to: a pad opens a screen or takes a payment.
        std::vector<const SeenThing*> pads;
        for (const SeenThing& t : sight_.things)
            if ((t.name() == "Pad" || t.name() == "EntrancePad" || t.name() == "EntryPad") &&
                Flat(t.position, target) > 1.0f)
                pads.push_back(&t);
        ground_.Survey(sight_, player_, 60.0f, pads);
        way_ = ground_.Way(player_, target);
        wayTarget_ = target;
        planned_ = true;
        if (stuck) lastProgress_ = now;
    }
    while (way_.size() > 1 && Flat(player_, way_.front()) < 0.6f) way_.erase(way_.begin());
    if (way_.size() <= 1) return Steer(target, reach);
    Steer(way_.front(), 0.0f, false);
    return false;
}

bool Autoplay::Steer(Vector3 target, float reach, bool last) {
    Vector3 to = target - player_;
    to.y = 0;
    const double now = sight_.time;
    if (to.magnitude() <= reach) {
        stick_.reset();
        lastProgress_ = now;
        return true;
    }
    // Stuck against something: step aside for a moment, alternating sides.
    if (Flat(player_, lastPosition_) > 0.6f) {
        lastPosition_ = player_;
        lastProgress_ = now;
    } else if (now - lastProgress_ > 1.2 && now >= sidestepUntil_) {
        random_ = random_ * 1664525u + 1013904223u;
        sidestepSign_ = (random_ >> 16) & 1 ? 1.0f : -1.0f;
        sidestepUntil_ = now + 0.6;
        lastProgress_ = now;
    }
    Vector3 dir = to.normalized();
    heading_ = dir;
    if (now < sidestepUntil_) dir = Vector3{-dir.z * sidestepSign_, 0, dir.x * sidestepSign_};
    // The stick's up is the camera's heading on the ground.
    const float theta = -sight_.cameraYaw * platform::Mathf::Deg2Rad;
    const float c = std::cos(theta), sn = std::sin(theta);
    Vector2 stick{dir.x * c + dir.z * sn, -dir.x * sn + dir.z * c};
    // Slow down on the last metre so the character stops on small targets.
    const float speed = last ? std::clamp(to.magnitude() / 1.0f, 0.35f, 1.0f) : 1.0f;
    stick_ = stick.normalized() * speed;
    return false;
}

double Autoplay::Reserve(const std::string& exceptScreen) const {
    // What the tutorial's arrow leads to comes first (on its own screen it is what is being bought); while its
    // price is not known nothing is spent in the shops.
    double reserve = 0;
    if (!arrowHolder_.empty() && arrowHolder_ != exceptScreen) {
        const auto screen = screenCheapest_.find(arrowHolder_);
        const auto plot = sitePrices_.find(arrowHolder_);
        if (screen != screenCheapest_.end())
            reserve += screen->second;
        else if (plot != sitePrices_.end())
            reserve += 0;  // a plot on sale: counted with the sites below when it is one, paid for there if not
        else
            return std::numeric_limits<double>::max();
    }
    // The cheapest site still locked on this map.
    const std::string map = "/Map" + std::to_string(MapOf(player_)) + "/";
    double site = 0;
    for (const auto& [holder, price] : sitePrices_)
        if (price > 0 && Contains(holder, map) && Contains(holder, "/Sites/") && (site == 0 || price < site))
            site = price;
    return reserve + site;
}

void Autoplay::Decide(const std::string& decision) {
    if (decision == decision_) return;
    decision_ = decision;
    if (options_.log) std::fprintf(stderr, "[autoplay] t=%.1f %s\n", sight_.time, decision.c_str());
}

bool Autoplay::Busy(const std::string& key) const {
    auto it = restUntil_.find(key);
    return it != restUntil_.end() && sight_.time < it->second;
}

void Autoplay::Rest(const std::string& key, double seconds) { restUntil_[key] = sight_.time + seconds; }

}  // namespace dunmere::autoplay
