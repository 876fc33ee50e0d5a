#pragma once
// Whole records kept as compact JSON text under one key of the key-value store (fields in declaration order, see
// DUNMERE_JSON_RECORD). A key that was never written reads as no record; so does a stored text that does not
// parse or does not fit the record, which is logged with its key so that a damaged entry is never mistaken for
// progress and never stops the game.
//
// A record rewritten very often may give its exact JSON text faster than the generic writer: declare
// `std::string RecordText(const T&)` next to it (found by argument-dependent lookup); it must produce the same text.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/JsonRecord.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

struct JSONDataHelper {
    template <class T>
    static std::optional<T> LoadData(std::string_view playerPrefKey) {
        if (!platform::Prefs::HasKey(playerPrefKey)) return std::nullopt;
        return platform::JsonUtility::FromJson<T>(platform::Prefs::GetString(playerPrefKey), playerPrefKey);
    }

    template <class T>
    static void SaveData(const T& data, std::string_view playerPrefKey) {
        platform::Prefs::SetString(playerPrefKey, Text(data));
    }

    // The compact JSON text SaveData stores.
    template <class T>
    static std::string Text(const T& data) {
        if constexpr (requires {
                          { RecordText(data) } -> std::convertible_to<std::string>;
                      })
            return RecordText(data);
        else
            return platform::JsonUtility::ToJson(data);
    }
};

}  // namespace dunmere
