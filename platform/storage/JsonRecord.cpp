#include "platform/storage/JsonRecord.h"

#include "platform/core/Debug.h"

namespace platform {

std::string JsonUtility::Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<nlohmann::ordered_json> JsonUtility::Parse(std::string_view text, std::string_view origin) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        ReportBadRecord(origin, e.what());
        return std::nullopt;
    }
}

void JsonUtility::ReportBadRecord(std::string_view origin, std::string_view error) {
    // The text itself stays out of the log: it may be long, and it is the player's data.
    std::string message = "JSON record";
    if (!origin.empty()) message += " \"" + std::string(origin) + "\"";
    message += " cannot be read and counts as absent: " + std::string(error);
    Debug::LogError(message);
}

}  // namespace platform
