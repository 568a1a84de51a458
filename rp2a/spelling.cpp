// The spelling of field names in expression text, and the written length of
// each name, measured when the name is first met.
#include "rp2a/spelling.h"

#include <array>
#include <vector>

#include "vedavad/names.h"

namespace {

// The characters of field names, by class.
constexpr U1 kLetter = 1;      // A to Z, a to z
constexpr U1 kNameChar = 2;    // may follow the first letter of a plain name
constexpr U1 kApostrophe = 4;  // written twice
constexpr U1 kNul = 8;
constexpr auto kNameCharClass = [] {
    std::array<U1, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kLetter | kNameChar;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLetter | kNameChar;
    for (int c = '0'; c <= '9'; ++c) classes[c] = kNameChar;
    for (unsigned char c : {'_', ' ', '.'}) classes[c] = kNameChar;
    classes['\''] = kApostrophe;
    classes['\0'] = kNul;
    return classes;
}();

U1 u1ClassOf(char c) {
    return kNameCharClass[static_cast<unsigned char>(c)];
}

// Equal but for the case of the letters A to Z.
bool bSameWord(const std::string& sName, const char* szWord) {
    std::size_t i = 0;
    for (; i < sName.size() && szWord[i] != '\0'; ++i) {
        char a = sName[i];
        char b = szWord[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return i == sName.size() && szWord[i] == '\0';
}

std::uint32_t uMeasureWrittenName(const std::string& sName) {
    U1 u1Seen = 0;
    std::uint32_t uApostrophes = 0;
    for (char c : sName) {
        U1 u1Class = u1ClassOf(c);
        u1Seen |= u1Class;
        uApostrophes += (u1Class & kApostrophe) != 0;
    }
    if (u1Seen & kNul) return spelling_detail::kRefused;
    return static_cast<std::uint32_t>(sName.size()) + uApostrophes +
           (bNonStandardName(sName) ? 2 : 0);
}

}  // namespace

BOOL bNonStandardName(const std::string& szNameToCheck) {
    static constexpr const char* kReservedWords[] = {"Yes", "No", "FALSE", "TRUE"};
    if (szNameToCheck.empty() || !(u1ClassOf(szNameToCheck[0]) & kLetter)) return 1;
    for (std::size_t i = 1; i < szNameToCheck.size(); ++i) {
        if (!(u1ClassOf(szNameToCheck[i]) & kNameChar)) return 1;
    }
    if (szNameToCheck.back() == ' ') return 1;
    if (szNameToCheck.size() > 5) return 0;  // longer than every reserved word
    for (const char* szWord : kReservedWords) {
        if (bSameWord(szNameToCheck, szWord)) return 1;
    }
    return 0;
}

namespace spelling_detail {

std::vector<std::uint32_t> writtenNameLengthsF;
const std::uint32_t* pWrittenNameLengthsF = nullptr;
std::size_t uWrittenNameLengthsF = 0;
unsigned uWrittenNamesVersionF = 0;

std::uint32_t uMeasuredNameLength(U2 u2FieldId) {
    if (uWrittenNamesVersionF != uFieldNamesVersionF ||
        writtenNameLengthsF.size() != pFieldNamesF.size()) {
        writtenNameLengthsF.assign(pFieldNamesF.size(), kNotMeasured);
        pWrittenNameLengthsF = writtenNameLengthsF.data();
        uWrittenNameLengthsF = writtenNameLengthsF.size();
        uWrittenNamesVersionF = uFieldNamesVersionF;
    }
    if (!bFieldIdNamed(u2FieldId)) return kRefused;
    std::uint32_t& uWritten = writtenNameLengthsF[u2FieldId];
    uWritten = uMeasureWrittenName(sFieldName(u2FieldId));
    return uWritten;
}

}  // namespace spelling_detail

void ResetSpelling() {
    spelling_detail::writtenNameLengthsF.clear();
    spelling_detail::pWrittenNameLengthsF = nullptr;
    spelling_detail::uWrittenNameLengthsF = 0;
}
