#pragma once
// The tester's overlay over the game: the kit's state at a glance (start-up, ads provider, consent answers, what is
// ready, the banner, the pacing values of remote configuration, counts) and buttons that trigger the kit's ads and
// its other-platform views. The kit creates it when remote configuration says "TESTER_GUI_ON" is "TRUE" (or at
// start-up when the program asked for it, `dunmere --tester`, which also opens it). It stays hidden until opened:
// taps in the screen's corners in the configured order within the configured time, or F1 in the window (F1 also
// closes it, as does its Close button). Its buttons are named "Tester..." so input timelines can press them.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace Halvane::HyperCasual {

class TesterGUI : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "TesterGUI";
    static constexpr const char* OverlayName = "TesterGUIOverlay";
    static constexpr const char* Placement = "tester_gui";  // the placement of the ads it shows
    static constexpr int kSortingOrder = 32050;             // above the banner, below full-screen ads
    static constexpr float RefreshSeconds = 0.5f;           // real seconds between two readings of the state

    enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

    std::vector<Corner> cornerSequence = {Corner::TopLeft, Corner::TopRight, Corner::BottomRight, Corner::BottomLeft};
    float cornerSize = 0.15f;      // share of the screen's width and height that counts as a corner, in (0, 0.5]
    float sequenceSeconds = 4.0f;  // real seconds from the first tap of the sequence to the last, > 0

    // Whether the program asked for the overlay at start-up, open (per engine context).
    static void SetRequestedAtStart(bool requested);
    static bool requestedAtStart();

    void Open();
    void Close();
    bool isOpen() const { return overlay_.get() != nullptr; }
    // The state as the overlay shows it, read when opened and every RefreshSeconds while open.
    const std::string& statusText() const { return statusText_; }
    std::string ReadState() const;

    // The corner a screen point (pixels from the bottom-left) lies in, if any.
    std::optional<Corner> CornerOf(platform::Vector2 point) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh();
    void TrackCorners();

    platform::Ref<platform::GameObject> overlay_;
    platform::Ref<platform::Text> status_;
    std::string statusText_;
    std::size_t nextCorner_ = 0;
    float sequenceStart_ = 0;
    float nextRefresh_ = 0;
    bool toggleKeyHeld_ = false;
    platform::SubscriptionSet clicks_;
};

}  // namespace Halvane::HyperCasual
