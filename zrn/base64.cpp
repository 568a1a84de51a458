// Base64 of raw bytes: three bytes to four characters of the alphabet.
#include "zrn/base64.h"

#include <cstddef>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void AppendBase64(std::string_view bytes, std::string& sOut) {
    sOut.reserve(sOut.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned uGroup = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        for (int iShift = 18; iShift >= 0; iShift -= 6)
            sOut.push_back(kAlphabet[uGroup >> iShift & 63]);
    }
    const std::size_t uLeft = bytes.size() - i;
    if (uLeft == 0) return;
    unsigned uGroup = static_cast<unsigned char>(bytes[i]) << 16;
    if (uLeft == 2) uGroup |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    sOut.push_back(kAlphabet[uGroup >> 18 & 63]);
    sOut.push_back(kAlphabet[uGroup >> 12 & 63]);
    sOut.push_back(uLeft == 2 ? kAlphabet[uGroup >> 6 & 63] : '=');
    sOut.push_back('=');
}
