#pragma once
// Small builders for UI tests: a screen canvas and rectangles with images, texts and buttons on it.
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

inline platform::GameObject& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    platform::GameObject& go = platform::GameObject::Create(name);
    go.AddComponent<platform::RectTransform>();
    go.AddComponent<platform::Canvas>().SetSortingOrder(sortingOrder);
    return go;
}

// A rectangle of `size` canvas units whose centre sits `at` from the parent's centre.
inline platform::GameObject& MakeRect(const char* name, platform::Transform& parent, platform::Vector2 at,
                                      platform::Vector2 size) {
    platform::GameObject& go = platform::GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<platform::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return go;
}

inline platform::Button& MakeButton(const char* name, platform::Transform& parent, platform::Vector2 at,
                                    platform::Vector2 size = {200, 100}) {
    platform::GameObject& go = MakeRect(name, parent, at, size);
    go.AddComponent<platform::Image>();
    return go.AddComponent<platform::Button>();
}

}  // namespace uitest
