#pragma once
// The start screen, shown until play starts: the level about to be played and the button that starts it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace dunmere {

class UIGameStart : public platform::Behaviour {
public:
    static constexpr const char* LevelFormat = "Level {0}";

    platform::Ref<platform::Text> levelNoText;
    platform::Ref<platform::Button> startButton;

    // Shows the level the player is on, counted from 1.
    void SetUI();
    // Starts play through the game flow.
    void OnStartButtonTap();

protected:
    void Start() override;

private:
    platform::Subscription onStart_;
};

}  // namespace dunmere
