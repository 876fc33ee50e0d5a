#pragma once
// The mediation SDK's standard user-event names (MaxEvents.AppLovin), for a game that reports its own user events to
// the mediation. The kit itself sends none of them.
namespace Halvane::HyperCasual {

struct MaxEvents {
    struct AppLovin {
        static constexpr const char* Level = "level";
        static constexpr const char* Achievement = "achievement";
        static constexpr const char* Tutorial = "tutorial";
        static constexpr const char* Notification = "notification";
        static constexpr const char* Registration = "registration";
        static constexpr const char* Login = "login";
        static constexpr const char* Checkout = "checkout";
        static constexpr const char* Cart = "cart";
        static constexpr const char* Wishlist = "wishlist";
        static constexpr const char* Search = "search";
        static constexpr const char* Page = "page";
        static constexpr const char* Content = "content";
        static constexpr const char* InAppPurchase = "iap";
        static constexpr const char* Subscription = "sub";
        static constexpr const char* Trial = "trial";
        static constexpr const char* Invite = "invite";
    };
};

}  // namespace Halvane::HyperCasual
