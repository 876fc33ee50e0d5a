/*
 * Gives the event and parameter names as compile-time constants, so a mistyped name fails to
 * compile instead of being reported under a wrong name. The strings are what a report carries;
 * renaming an identifier is harmless to collected data, while changing a string splits it.
 */
#pragma once
// The attribution service's standard in-app event and parameter names, for a game that reports its own events to
// attribution. The kit itself sends none of them.
namespace Halvane::HyperCasual {

struct AFInAppEvents {
    // Events.
    static constexpr const char* LEVEL_ACHIEVED = "af_level_achieved";
    static constexpr const char* ADD_PAYMENT_INFO = "af_add_payment_info";
    static constexpr const char* ADD_TO_CART = "af_add_to_cart";
    // The value writes "wishlist" as one word, so it cannot be derived from the identifier.
    static constexpr const char* ADD_TO_WISH_LIST = "af_add_to_wishlist";
    static constexpr const char* COMPLETE_REGISTRATION = "af_complete_registration";
    static constexpr const char* TUTORIAL_COMPLETION = "af_tutorial_completion";
    static constexpr const char* INITIATED_CHECKOUT = "af_initiated_checkout";
    static constexpr const char* PURCHASE = "af_purchase";
    // Goes with RATING_VALUE and MAX_RATING_VALUE, which carry the rating given and its scale.
    static constexpr const char* RATE = "af_rate";
    static constexpr const char* SEARCH = "af_search";
    // Singular here but plural in the value.
    static constexpr const char* SPENT_CREDIT = "af_spent_credits";
    static constexpr const char* ACHIEVEMENT_UNLOCKED = "af_achievement_unlocked";
    static constexpr const char* CONTENT_VIEW = "af_content_view";
    static constexpr const char* SHARE = "af_share";
    static constexpr const char* INVITE = "af_invite";
    static constexpr const char* LOGIN = "af_login";
    static constexpr const char* RE_ENGAGE = "af_re_engage";
    static constexpr const char* UPDATE = "af_update";
    static constexpr const char* OPENED_FROM_PUSH_NOTIFICATION = "af_opened_from_push_notification";
    static constexpr const char* SUBSCRIBE = "af_subscribe";
    static constexpr const char* START_TRIAL = "af_start_trial";
    static constexpr const char* AD_CLICK = "af_ad_click";
    // Separate from the kit's own display reports: AnalyticsTracker logs those to Firebase as "ad"
    // and "ad_video".
    static constexpr const char* AD_VIEW = "af_ad_view";

    // Parameters.
    static constexpr const char* LEVEL = "af_level";
    static constexpr const char* SCORE = "af_score";
    static constexpr const char* SUCCESS = "af_success";
    static constexpr const char* PRICE = "af_price";
    static constexpr const char* CONTENT_TYPE = "af_content_type";
    static constexpr const char* CONTENT_ID = "af_content_id";
    static constexpr const char* CONTENT_LIST = "af_content_list";
    static constexpr const char* CURRENCY = "af_currency";
    static constexpr const char* QUANTITY = "af_quantity";
    static constexpr const char* REGISTRATION_METHOD = "af_registration_method";
    // The identifier and the value are spelled differently; callers need this spelling, reports
    // carry the value's.
    static constexpr const char* PAYMENT_INFO_AVAILIBLE = "af_payment_info_available";
    static constexpr const char* MAX_RATING_VALUE = "af_max_rating_value";
    // Needs the maximum beside it to mean anything: 4 out of 5 is not 4 out of 10.
    static constexpr const char* RATING_VALUE = "af_rating_value";
    static constexpr const char* SEARCH_STRING = "af_search_string";
    static constexpr const char* DESCRIPTION = "af_description";
    // The attribution service takes revenue from this parameter, not from PRICE.
    static constexpr const char* REVENUE = "af_revenue";
    static constexpr const char* ORDER_ID = "af_order_id";
    static constexpr const char* CUSTOMER_USER_ID = "af_customer_user_id";
    static constexpr const char* ADREV_AD_TYPE = "af_adrev_ad_type";
};

}  // namespace Halvane::HyperCasual
