// Base64 (RFC 4648, with padding) for the raw bytes of a document.
#pragma once

#include <string>
#include <string_view>

// Appends the base64 of bytes to sOut.
void AppendBase64(std::string_view bytes, std::string& sOut);
// The bytes of base64 text into sOut; false when text is not base64 with
// padding (whitespace is not allowed), with uBadAt the offset of the first
// character that is wrong.
bool bFromBase64(std::string_view text, std::string& sOut, std::size_t& uBadAt);
