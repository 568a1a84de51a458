// Raw bytes of an application file in zrn's JSON: base64 (the standard
// alphabet, with padding), for the blocks the analyser passes over.
#pragma once

#include <string>
#include <string_view>

// The bytes in base64, appended to sOut.
void AppendBase64(std::string_view bytes, std::string& sOut);
