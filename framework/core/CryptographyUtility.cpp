/*
 * Both MD5 overloads pass their bytes to one helper, which runs OpenSSL's digest and writes the
 * result as hex text.
 */
#include "framework/core/CryptographyUtility.h"

#include <openssl/evp.h>

#include <memory>

namespace Tessaril {

namespace {
std::string Digest(const void* data, std::size_t size) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failure at any step returns an empty string; a finished digest is never empty, so callers
    // can tell the two apart.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data, size) != 1 || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble goes first, so byte 0x3A becomes '3' then 'a'.
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return hex;
}
}  // namespace

std::string CryptographyUtility::MD5(std::string_view text) { return Digest(text.data(), text.size()); }

std::string CryptographyUtility::MD5(std::span<const uint8_t> bytes) { return Digest(bytes.data(), bytes.size()); }

}  // namespace Tessaril
