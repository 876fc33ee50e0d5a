// Localized labels: laying out a forty-word label that must wrap and shrink to fit its box, and switching the
// language while two hundred labels follow it. Both run against the shipped configuration and fonts.
// Targets: the forty-word layout median <= 50 us; a language switch with 200 labels <= 10 ms.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/core/Core.h"
#include "framework/localization/ILocalizationService.h"
#include "framework/localization/Label.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/SystemLocale.h"
#include "platform/ui/RectTransform.h"

namespace {

using Tessaril::Core;
using Tessaril::Localization::ILocalizationService;
using Tessaril::Localization::Label;
using Tessaril::Localization::WrapMode;

// An engine context with the framework started on the shipped configuration, the device in English.
struct Framework {
    platform::EngineContext context;
    Framework() {
        platform::Debug::SetPrintToStderr(false);
        // Set before Core::Initialize(), so that whatever the start reads from the locale is en_US
        // on every machine.
        platform::SystemLocaleProvider::Initialize("en_US.UTF-8");
        Core::Initialize();
    }
    // Runs before the member context is destroyed, so the framework shuts down while the engine
    // context still exists, also when a benchmark returns early.
    ~Framework() { Core::ShutDown(true); }
    ILocalizationService& Service() { return *Core::GetService<ILocalizationService>(); }
};

Label& MakeLabel(platform::Vector2 size, int fontSize) {
    auto& go = platform::GameObject::Create("label");
    // The object stays inactive while its components are added and set, so the label first becomes
    // active with its box, font size and wrap mode in place.
    go.SetActive(false);
    go.AddComponent<platform::RectTransform>().SetSizeDelta(size);
    Label& label = go.AddComponent<Label>();
    label.defaultFontSize = fontSize;
    label.labelController.wrapMode = WrapMode::Allowed;
    go.SetActive(true);
    return label;
}

void BM_LayoutFortyWordLabelThatWrapsAndShrinks(benchmark::State& state) {
    Framework framework;
    if (!Core::IsInitialized()) {
        state.SkipWithError("the framework did not start");
        return;
    }
    std::string text;
    const char* words[] = {"dig", "the", "buried", "artifacts", "and", "sell", "them", "in", "town", "for", "coins"};
    // The eleven words repeat in turn: the last, at i = 39, is words[39 % 11] = words[6], "them".
    // Only the first word has no space before it.
    for (int i = 0; i < 40; ++i) text += (i ? " " : "") + std::string(words[i % 11]);
    Label& label = MakeLabel({320, 160}, 40);
    label.SetTextDirectly(text);
    // The label was made with font size 40, so a smaller one means it shrank; the input has no
    // line break, so finding one means it wrapped. Without both, the loop would time an easier
    // layout.
    if (label.fontSize() >= 40 || label.text().find('\n') == std::string::npos) {
        state.SkipWithError("the label neither wrapped nor shrank");
        return;
    }
    for (auto _ : state) {
        // The text stays the same throughout the loop, so each iteration has to ask for a new
        // layout itself.
        label.labelController.MarkDirty();
        label.labelController.UpdateIfDirty();
        benchmark::DoNotOptimize(label.text().data());
    }
    state.counters["fontSize"] = label.fontSize();
}
BENCHMARK(BM_LayoutFortyWordLabelThatWrapsAndShrinks)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_SwitchLanguageWithTwoHundredLabels(benchmark::State& state) {
    Framework framework;
    if (!Core::IsInitialized()) {
        state.SkipWithError("the framework did not start");
        return;
    }
    const char* keys[] = {"pp_popup_title",      "pp_popup_contents_both", "pp_privacy_policy_button_label",
                          "pp_tos_button_label", "pp_ack_button_label",    "pp_cancel_label"};
    std::vector<Label*> labels;
    for (int i = 0; i < 200; ++i) {
        Label& label = MakeLabel({240, 80}, 28);
        // 200 labels over six keys: the first two keys get 34 labels each, the other four 33.
        label.SetText(keys[i % 6]);
        labels.push_back(&label);
    }
    // English, the language at the start, comes last: the first iteration already switches to
    // German, and as the index wraps from 4 to 0 every later one is a change too.
    const char* languages[] = {"German", "French", "Spanish", "Arabic", "English"};
    int next = 0;
    for (auto _ : state) {
        framework.Service().SetActiveLanguage(languages[next]);
        next = (next + 1) % 5;
        benchmark::DoNotOptimize(labels.back()->text().data());
    }
}
BENCHMARK(BM_SwitchLanguageWithTwoHundredLabels)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
