#pragma once
// Facts about the Android build and device the kit decides by: the store the build was made for, and whether
// the device has only Huawei mobile services (no Google services, so no Firebase).
namespace Halvane::HyperCasual {

class AndroidUtils {
public:
    enum class Storefront { GooglePlayStore = 0, HuaweiAppGallery = 1 };

    // HuaweiAppGallery when the identifier of the build installed on the device ends with ".huawei".
    static Storefront GetCurrentStorefront();
    // Asked of the device once per run and cached; a local "FORCE_HMS" of "true" (any case) forces it.
    static bool IsHmsOnly();

    // Per-context cache.
    struct State {
        bool hmsOnlyCached = false;
        bool hmsOnlyValue = false;
    };
};

}  // namespace Halvane::HyperCasual
