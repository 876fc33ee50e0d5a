/*
 * Fills in the level label once at start, then hands the button's tap to the game flow; hiding the
 * screen is left to UIManager.
 */
#include "game/ui/UIGameStart.h"

#include <cstdint>
#include <string>

#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIGameStart::Start() {
    SetUI();
    if (startButton) onStart_ = startButton->onClick.Add([this] { OnStartButtonTap(); });
}

void UIGameStart::SetUI() {
    // Widened before adding 1 so the largest int cannot overflow; stored level 0 shows as "Level
    // 1".
    const int64_t shown = static_cast<int64_t>(DataManager::CurrentLevel()) + 1;
    std::string text = LevelFormat;
    // LevelFormat must contain "{0}", since replace throws when find fails.
    text.replace(text.find("{0}"), 3, std::to_string(shown));
    if (levelNoText) levelNoText->SetText(std::move(text));
}

void UIGameStart::OnStartButtonTap() {
    if (GamePlayManager* flow = GamePlayManager::Instance())
        flow->GameStarted();
    else
        platform::Debug::LogError("The start button found no game flow", this);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIGameStart, FIELD(levelNoText), FIELD(startButton));
