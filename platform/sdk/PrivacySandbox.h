#pragma once
// The "privacy" section of sandbox.json: how the sandbox's privacy popup and advertising-identifier bridge behave.
// Read from the data folder's sandbox.json when there is one, else the content's; a test (or a tool) may put the
// section in memory for the current engine context instead, so no file is needed.
//
//   "privacy": {
//     "popup": {                       // headless runs only; in a window the player answers
//       "acceptAfterSeconds": 1.5,     // real seconds after it is shown, >= 0
//       "neverAnswered": false,        // true: nobody ever answers (the consent flow waits)
//       "dismissAttempts": 0           // tries to dismiss it (each shows the cancel message) before accepting
//     },
//     "advertisingIdentifier": {
//       "limitAdTracking": false,      // the device's "opt out of ads personalisation" setting
//       "answerDelaySeconds": 0.25,    // real seconds from determineAdvertisingInfo() to the answer, >= 0
//       "errorMessage": "",            // not empty: the lookup fails with this message and no identifier
//       "neverAnswers": false          // true: determineAdvertisingInfo() is never answered
//     }
//   }
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class PrivacySandbox {
public:
    static constexpr const char* kSection = "privacy";

    struct Popup {
        float acceptAfterSeconds = 1.5f;  // real seconds, >= 0
        bool neverAnswered = false;
        int dismissAttempts = 0;  // >= 0
    };
    struct AdvertisingIdentifier {
        bool limitAdTracking = false;
        float answerDelaySeconds = 0.25f;  // real seconds, >= 0
        std::string errorMessage;
        bool neverAnswers = false;
    };

    // Read afresh on every call, so a changed file (a changed device setting) is seen at the next request.
    static Popup PopupSettings();
    static AdvertisingIdentifier AdvertisingIdentifierSettings();

    // The section in use: the override when one is set, else the file's (an empty object when there is none).
    static nlohmann::json Section();
    // Replaces the files' section for the current engine context.
    static void SetOverride(nlohmann::json section);
    static void ClearOverride();
};

}  // namespace platform
