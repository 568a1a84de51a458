// libFuzzer target: the round trip of zrn json and zrn build. An input the
// analyser reads to its end, as an application file, must come back from
// its document as the analyser reads it; an input that is a document and
// builds must build again to the same bytes from the document of what it
// built.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/private_directory.h"
#include "tests/support/build_round_trip.h"

namespace {

constexpr std::size_t kMaxInput = 8 * 1024;

void Fail(const std::string& sWhat) {
    std::fprintf(stderr, "%s\n", sWhat.c_str());
    std::abort();
}

void WriteBytes(const char* szName, const std::string& sBytes) {
    std::ofstream out(szName, std::ios::binary | std::ios::trunc);
    out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    if (!out) Fail("cannot write the input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    fuzzing::InPrivateDirectory here;
    const std::string sInput(reinterpret_cast<const char*>(data), size);
    // As an application file.
    WriteBytes("input.zrn", sInput);
    const std::string sFault = zrn::RoundTripFault("input.zrn");
    if (!sFault.empty()) Fail("application: " + sFault);
    // As a document.
    zrn::BuiltApplication built = zrn::BuildFrom(sInput);
    if (built.outcome.eKind == BuildOutcome::Kind::kBuilt) {
        WriteBytes("built.zrn", built.bytes);
        zrn::BuiltApplication again = zrn::BuildFrom(zrn::JsonDocumentOf("built.zrn"));
        if (again.outcome.eKind != BuildOutcome::Kind::kBuilt) {
            Fail("document: its build's document does not build: " + again.outcome.sError);
        }
        // The build writes only what the analyser reads as sound; what it
        // wrote must come back as it was.
        if (again.bytes != zrn::ApplicationAsRead("built.zrn")) {
            Fail("document: built again, other bytes");
        }
    }
    return 0;
}
