#pragma once
// Plain records as compact JSON, fields in declaration order: `{"currentLevel":0,"DiggedCubeIndexes":[true]}`.
// A record declares its fields once, next to its definition and in its namespace:
//     struct DigData { int currentLevel = 0; std::vector<bool> DiggedCubeIndexes; };
//     DUNMERE_JSON_RECORD(DigData, currentLevel, DiggedCubeIndexes)
// Lists are arrays, booleans true/false, enumerations their integer values; members missing from a text keep the
// record's defaults. A text that does not parse, or does not fit the record, is logged and reads as absent.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

// Defines to_json / from_json for any nlohmann JSON type (ordered_json keeps the order of the list).
#define DUNMERE_JSON_RECORD(Type, ...)                                                                                 \
    template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                                        \
        nlohmann_json_j = BasicJsonType::object();                                                                     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                                       \
    }                                                                                                                  \
    template <class BasicJsonType, std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                                      \
        const Type nlohmann_json_default_obj{};                                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))                        \
    }

namespace platform {

struct JsonUtility {
    // Compact text of a record.
    template <class T>
    static std::string ToJson(const T& record) {
        nlohmann::ordered_json j = record;
        return Dump(j);
    }

    // The record of a text, or nothing (logged, with `origin` naming where the text came from, e.g. the store key).
    template <class T>
    static std::optional<T> FromJson(std::string_view text, std::string_view origin = {}) {
        std::optional<nlohmann::ordered_json> j = Parse(text, origin);
        if (!j) return std::nullopt;
        try {
            return j->template get<T>();
        } catch (const nlohmann::json::exception& e) {
            ReportBadRecord(origin, e.what());
            return std::nullopt;
        }
    }

    // Compact text; text members that are not valid UTF-8 are written with replacement characters, never thrown on.
    static std::string Dump(const nlohmann::ordered_json& j);
    // Parsed text, or nothing (logged).
    static std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string_view origin = {});

private:
    static void ReportBadRecord(std::string_view origin, std::string_view error);
};

}  // namespace platform
