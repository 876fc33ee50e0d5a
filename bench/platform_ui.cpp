// Text measuring and layout, and pointer routing over a HUD-sized UI.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIState.h"

using namespace platform;

namespace {

// Forty words, as long a label as the localized screens show.
const std::string kLabel =
    "Dig the old temple layer by layer and carry every artifact you find to the store in town where the keeper "
    "pays coins for each one so you can unlock new sites hire helpers and buy upgrades for speed income and "
    "dynamite range before the tourists arrive";

void BM_MeasureFortyWordLabel(benchmark::State& state) {
    EngineContext ctx;
    Font& font = Font::Default();
    // Requested before timing starts and at the size the loop measures, so the cost of this call
    // stays out of the figure.
    font.RequestCharactersInTexture(kLabel, 32);
    for (auto _ : state) benchmark::DoNotOptimize(font.MeasureAdvance(kLabel, 32));
    // One item is one whole label, so the reported rate is labels per second, not words.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureFortyWordLabel);

void BM_MeasureFortyWordsWordByWord(benchmark::State& state) {
    // What a localized label does: each word's advance and tallest glyph.
    EngineContext ctx;
    Font& font = Font::Default();
    std::vector<std::string> words;
    // Splits at single spaces: j is the space that ends the word, or the string's end for the last
    // one. In "Dig the", i = 0 finds j = 3 and yields "Dig"; i = 4 finds no space, so j = 7 yields
    // "the" and i = 8 ends the loop. Two spaces in a row would add an empty word.
    for (std::size_t i = 0, j; i < kLabel.size(); i = j + 1) {
        j = kLabel.find(' ', i);
        if (j == std::string::npos) j = kLabel.size();
        words.push_back(kLabel.substr(i, j - i));
    }
    font.RequestCharactersInTexture(kLabel, 32);
    for (auto _ : state) {
        int total = 0, tallest = 0;
        for (const std::string& w : words) {
            total += font.MeasureAdvance(w, 32);
            tallest = std::max(tallest, font.MaxGlyphHeight(w, 32));
        }
        // Both results go into the value handed over, so neither measurement can be optimized
        // away.
        benchmark::DoNotOptimize(total + tallest);
    }
}
BENCHMARK(BM_MeasureFortyWordsWordByWord);

void BM_LayoutFortyWordLabel(benchmark::State& state) {
    EngineContext ctx;
    TextSettings s;
    s.font = &Font::Default();
    s.fontSize = 32;
    s.extents = {600, 800};
    s.alignment = TextAnchor::MiddleCenter;
    TextLayout layout;
    // An untimed build absorbs whatever only the first one has to do. The loop reuses the same
    // object, so the figure is for rebuilding a layout, not for creating one.
    layout.Build(kLabel, s);
    for (auto _ : state) {
        layout.Build(kLabel, s);
        benchmark::DoNotOptimize(layout.lines.size());
    }
}
BENCHMARK(BM_LayoutFortyWordLabel);

void BM_PressOverHud(benchmark::State& state) {
    // The setting is static and outlives this function, so it is turned back on after the loop for
    // the benchmarks that follow.
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    GameObject& canvas = GameObject::Create("HUD");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    const int elements = static_cast<int>(state.range(0));
    for (int i = 0; i < elements; ++i) {
        GameObject& go = GameObject::Create("Element" + std::to_string(i), &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta({120, 80});
        // Eight columns 130 apart and rows 90 apart: element 9 is column 1, row 1, at (-325,
        // -810). With a size of 120 by 80, neighbours keep a gap of 10 both ways.
        rt.SetAnchoredPosition({static_cast<float>((i % 8) * 130 - 455), static_cast<float>((i / 8) * 90 - 900)});
        go.AddComponent<Image>();
        // Elements 0, 4, 8 and so on take a button: 13 of 50, or 50 of 200.
        if (i % 4 == 0) go.AddComponent<Button>();
    }
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Press({540, 960}));
    Debug::SetPrintToStderr(true);
}
BENCHMARK(BM_PressOverHud)->Arg(50)->Arg(200);

// The front end's per-frame walk of the UI: layout synced, draw order and group alpha for every element.
void BM_CollectHud(benchmark::State& state) {
    EngineContext ctx;
    GameObject& canvas = GameObject::Create("HUD");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& go = GameObject::Create("Element", &canvas.transform());
        go.AddComponent<RectTransform>().SetAnchoredPosition({static_cast<float>(i % 8), static_cast<float>(i / 8)});
        go.AddComponent<Image>();
    }
    // Declared outside the loop so that the vector's capacity can carry over from one iteration to
    // the next.
    std::vector<UIElement> list;
    for (auto _ : state) {
        UIState::Current().Collect(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_CollectHud)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
