// libFuzzer target: zrn json on the input as an application file, with and
// without object code, under the default code page and a DOS one; the
// document must always parse back as valid UTF-8 JSON with its frame.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/private_directory.h"
#include "zrn/json_writer.h"

namespace {

// As for the analysis target: n bad records cost n passes of the check.
constexpr std::size_t kMaxInput = 8 * 1024;

void ParsesBack(const std::string& text) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        std::fprintf(stderr, "invalid JSON at %zu: %s\n", document.GetErrorOffset(),
                     rapidjson::GetParseError_En(document.GetParseError()));
        std::abort();
    }
    if (!document.IsObject() || !document.HasMember("records") || !document["records"].IsArray() ||
        !document.HasMember("verdict") || !document["verdict"].IsObject()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    fuzzing::InPrivateDirectory here;
    fuzzing::WriteInput(data, size);
    static TextDecoder windows;
    static TextDecoder dos;
    static const bool bDosSelected = dos.Select("cp850");
    if (!bDosSelected) std::abort();
    for (bool bObjectCode : {false, true}) {
        std::string text;
        {
            JsonOutput output(&text);
            CheckResult result =
                WriteJsonDocument("input.zrn", output, bObjectCode ? dos : windows, bObjectCode);
            if (!result.sIoError.empty()) std::abort();
        }
        ParsesBack(text);
    }
    ::unlink("input.zrn");
    return 0;
}
