#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits, of a text's UTF-8 bytes or of raw bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tessaril {

class CryptographyUtility {
public:
    static std::string MD5(std::string_view text);
    static std::string MD5(std::span<const uint8_t> bytes);
};

}  // namespace Tessaril
