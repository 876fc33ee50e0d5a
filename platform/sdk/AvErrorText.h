#pragma once
// FFmpeg's text for one of its error codes, for log lines of the video decoder and recorder.
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace platform {

inline std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace platform
