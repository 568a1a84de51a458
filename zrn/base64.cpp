// Base64, both ways.
#include "zrn/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr auto kValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}();

}  // namespace

void AppendBase64(std::string_view bytes, std::string& sOut) {
    sOut.reserve(sOut.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned uGroup = static_cast<unsigned char>(bytes[i]) << 16 |
                          static_cast<unsigned char>(bytes[i + 1]) << 8 |
                          static_cast<unsigned char>(bytes[i + 2]);
        sOut.push_back(kAlphabet[uGroup >> 18]);
        sOut.push_back(kAlphabet[(uGroup >> 12) & 63]);
        sOut.push_back(kAlphabet[(uGroup >> 6) & 63]);
        sOut.push_back(kAlphabet[uGroup & 63]);
    }
    std::size_t uLeft = bytes.size() - i;
    if (uLeft == 0) return;
    unsigned uGroup = static_cast<unsigned char>(bytes[i]) << 16;
    if (uLeft == 2) uGroup |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    sOut.push_back(kAlphabet[uGroup >> 18]);
    sOut.push_back(kAlphabet[(uGroup >> 12) & 63]);
    sOut.push_back(uLeft == 2 ? kAlphabet[(uGroup >> 6) & 63] : '=');
    sOut.push_back('=');
}

bool bFromBase64(std::string_view text, std::string& sOut, std::size_t& uBadAt) {
    sOut.clear();
    if (text.size() % 4 != 0) {
        uBadAt = text.size();
        return false;
    }
    sOut.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool bLast = i + 4 == text.size();
        int iValues[4];
        int iPadding = 0;
        for (int j = 0; j < 4; ++j) {
            unsigned char c = static_cast<unsigned char>(text[i + j]);
            if (c == '=' && bLast && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                iValues[j] = 0;
                ++iPadding;
                continue;
            }
            iValues[j] = kValues[c];
            if (iValues[j] < 0 || iPadding > 0) {
                uBadAt = i + static_cast<std::size_t>(j);
                return false;
            }
        }
        unsigned uGroup = static_cast<unsigned>(iValues[0] << 18 | iValues[1] << 12 |
                                                iValues[2] << 6 | iValues[3]);
        // The bits behind the last byte of a padded group must be zero, so
        // that a byte string has one text only.
        if ((iPadding == 1 && (uGroup & 0xFF) != 0) || (iPadding == 2 && (uGroup & 0xFFFF) != 0)) {
            uBadAt = i;
            return false;
        }
        sOut.push_back(static_cast<char>(uGroup >> 16));
        if (iPadding < 2) sOut.push_back(static_cast<char>(uGroup >> 8));
        if (iPadding < 1) sOut.push_back(static_cast<char>(uGroup));
    }
    return true;
}
