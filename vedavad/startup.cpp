// Start-up: which tool this executable is, the command line, the banner and
// usage text, and the option presets of each personality.
#include "vedavad/startup.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "vedavad/options.h"
#include "vedavad/output.h"
#include "vedavad_version.h"

PersonalityType ePersonalityF = eUnknown;
std::string sExeNameF;
std::string sApplicationNameF;

namespace {

constexpr std::size_t kMaxApplicationName = 80;
// The banners write the major version as text and the minor one as "%2d".
static_assert(VEDAVAD_VERSION_MAJOR == 2, "the banners print the major version 2");
constexpr int kBannerVersion = VEDAVAD_VERSION_MINOR;
constexpr const char* kMakerNotice = "Copyright (C) Zorvane Corporation. All rights reserved.\n";

constexpr PersonalityDef PersonalityDefs[] = {
    {eDbiff, "VEDAVAD"},
};

// Per personality 0 to 5: banner, usage line and the preset of the flags
// a, b, d, h, k, l, n, o, p, s, t.
struct PersonalityText {
    Format<ArgumentKind::kInt> banner;
    const char* szUsage;
    BOOL bPreset[11];
};

constexpr PersonalityText kPersonalityTexts[] = {
    {"Zorvane ZRN Tree Print, Version 2.%2d\n",
     "Usage:  zrntree  filename\n",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    {"Zorvane ZRN File Check, Version 2.%2d\n",
     "Usage:  zrncheck  filename\n",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Zorvane .ZRN Analyzer Utility, Version 2.%2d\n",
     "Usage:  vedAvad filename.ext\n",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Zorvane ZRN Link Print, Version 2.%2d\n",
     "Usage:  zrnLink  filename\n",
     {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {"Zorvane ZRN Field Print, Version 2.%2d\n",
     "Usage:  zrnField  filename\n",
     {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    {"Zorvane ZRN Statistics, Version 2.%2d\n",
     "Usage:  zrnstats  filename\n",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
};

// The flags in the order of the preset columns.
BOOL* const kPresetFlags[11] = {&bOptSmallA, &bOptSmallB, &bOptSmallD, &bOptSmallH,
                                &bOptSmallK, &bOptSmallL, &bOptSmallN, &bOptSmallO,
                                &bOptSmallP, &bOptSmallS, &bOptSmallT};

// The letter of each preset column, as typed on the command line.
constexpr char kPresetLetters[] = "abdhklnopst";
constexpr int kFlagA = 0;

// The column of an option letter, or -1 for a letter that is no option.
int OptionColumn(char c) {
    const char* p = c == '\0' ? nullptr : std::strchr(kPresetLetters, c);
    return p == nullptr ? -1 : static_cast<int>(p - kPresetLetters);
}

}  // namespace

PersonalityType ePersonalityCheck(const char* szArg0, std::string* pszPerName) {
    pszPerName->clear();
    if (szArg0 == nullptr) return eUnknown;
    std::string sName(szArg0);
    std::transform(sName.begin(), sName.end(), sName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Either separator ends a directory: DOS paths and POSIX paths alike.
    std::size_t uLast = sName.find_last_of("\\/");
    std::string sBase = uLast == std::string::npos ? sName : sName.substr(uLast);
    for (const PersonalityDef& def : PersonalityDefs) {
        if (sBase.find(def.szExeName) != std::string::npos) {
            *pszPerName = def.szExeName;
            return def.ePersonality;
        }
    }
    return eUnknown;
}

BOOL bOptionSet(PersonalityType ePersonality) {
    if (ePersonality >= eUnknown) return 1;
    const PersonalityText& text = kPersonalityTexts[ePersonality];
    for (int i = 0; i < 11; ++i) *kPresetFlags[i] = text.bPreset[i];
    return 0;
}

void bailout(PersonalityType ePersonality) {
    if (ePersonality >= eUnknown) {
        WriteText(kMakerNotice);
        return;
    }
    const PersonalityText& text = kPersonalityTexts[ePersonality];
    Write(text.banner, kBannerVersion);
    WriteText(kMakerNotice);
    if (ePersonality == eDbiff) WriteText("\n");
    WriteText(text.szUsage);
}

void StartUp(int argc, const char* const* argv) {
    ePersonalityF = ePersonalityCheck(argc > 0 ? argv[0] : nullptr, &sExeNameF);

    // Option letters: read now, OR-ed on top of the preset below.
    BOOL bLetters[11] = {};
    bool bBad = false;
    int iArg = 1;
    for (; iArg < argc && argv[iArg] != nullptr && argv[iArg][0] == '-'; ++iArg) {
        for (const char* p = argv[iArg] + 1; *p != '\0'; ++p) {
            if (*p == '-') continue;
            int iColumn = OptionColumn(*p);
            if (iColumn < 0) {
                Write("Improper option -- %c\n\n", *p);
                bBad = true;
                continue;
            }
            bLetters[iColumn] = 1;
            if (*p == 'k') bLetters[kFlagA] = 1;  // links-only mode reports under a
        }
    }
    if (bBad || argc - iArg != 1) {
        bailout(ePersonalityF);
        throw ExitProgram{1};
    }
    if (bOptionSet(ePersonalityF)) throw ExitProgram{1};
    for (int i = 0; i < 11; ++i) *kPresetFlags[i] = *kPresetFlags[i] || bLetters[i];
    SettleCategories();

    const char* szName = argv[iArg];
    if (std::strlen(szName) > kMaxApplicationName) ErrExit("Application name is too long");
    sApplicationNameF = szName;
}

void ResetStartUp() {
    ePersonalityF = eUnknown;
    sExeNameF.clear();
    sApplicationNameF.clear();
}
