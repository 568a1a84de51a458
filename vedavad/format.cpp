// The report formatter. A format is first checked for conversions it knows;
// a format with any other goes to vsnprintf whole, so the two never mix
// within one line.
#include "vedavad/format.h"

#include <cstdio>
#include <cstring>

namespace {

struct Spec {
    bool bLeft = false;
    bool bZero = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bAlternate = false;
    int iWidth = 0;
    int iPrecision = -1;
    int iLength = 0;  // 0 int, 1 long, 2 long long, -1 short, -2 char, 3 size_t
    char cConversion = 0;
};

// Parses the conversion that starts behind a '%'; returns the character
// behind it, or null when the conversion is not one of ours.
const char* ParseSpec(const char* p, Spec& spec) {
    for (;; ++p) {
        if (*p == '-') {
            spec.bLeft = true;
        } else if (*p == '0') {
            spec.bZero = true;
        } else if (*p == '+') {
            spec.bPlus = true;
        } else if (*p == ' ') {
            spec.bSpace = true;
        } else if (*p == '#') {
            spec.bAlternate = true;
        } else {
            break;
        }
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (spec.iWidth > 100000) return nullptr;
        spec.iWidth = spec.iWidth * 10 + (*p - '0');
    }
    if (*p == '.') {
        ++p;
        spec.iPrecision = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (spec.iPrecision > 100000) return nullptr;
            spec.iPrecision = spec.iPrecision * 10 + (*p - '0');
        }
    }
    if (*p == 'h') {
        spec.iLength = -1;
        if (*++p == 'h') {
            spec.iLength = -2;
            ++p;
        }
    } else if (*p == 'l') {
        spec.iLength = 1;
        if (*++p == 'l') {
            spec.iLength = 2;
            ++p;
        }
    } else if (*p == 'z') {
        spec.iLength = 3;
        ++p;
    }
    switch (*p) {
        case 's':
        case 'c':
        case '%':
            if (spec.iLength != 0) return nullptr;
            [[fallthrough]];
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            spec.cConversion = *p;
            return p + 1;
        default:
            return nullptr;
    }
}

bool bAllConversionsKnown(const char* p) {
    while ((p = std::strchr(p, '%')) != nullptr) {
        Spec spec;
        p = ParseSpec(p + 1, spec);
        if (p == nullptr) return false;
    }
    return true;
}

void Pad(std::string& out, int iCount, char c) {
    if (iCount > 0) out.append(static_cast<std::size_t>(iCount), c);
}

// Writes a field of text with its padding.
void AppendField(std::string& out, const Spec& spec, const char* pText, std::size_t uLength) {
    int iPad = spec.iWidth - static_cast<int>(uLength);
    if (!spec.bLeft) Pad(out, iPad, ' ');
    out.append(pText, uLength);
    if (spec.bLeft) Pad(out, iPad, ' ');
}

void AppendInteger(std::string& out, const Spec& spec, unsigned long long uValue, bool bNegative) {
    const bool bHex = spec.cConversion == 'x' || spec.cConversion == 'X';
    const char* szDigits = spec.cConversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char sDigits[24];
    int iDigits = 0;
    if (!(uValue == 0 && spec.iPrecision == 0)) {
        do {
            sDigits[iDigits++] = bHex ? szDigits[uValue & 0xF] : static_cast<char>('0' + uValue % 10);
            uValue = bHex ? uValue >> 4 : uValue / 10;
        } while (uValue != 0);
    }
    const bool bSigned = spec.cConversion == 'd' || spec.cConversion == 'i';
    const char* szPrefix = "";
    if (bSigned && bNegative) {
        szPrefix = "-";
    } else if (bSigned && spec.bPlus) {
        szPrefix = "+";
    } else if (bSigned && spec.bSpace) {
        szPrefix = " ";
    } else if (bHex && spec.bAlternate && iDigits > 0 && !(iDigits == 1 && sDigits[0] == '0')) {
        szPrefix = spec.cConversion == 'X' ? "0X" : "0x";
    }
    int iPrefix = static_cast<int>(std::strlen(szPrefix));
    int iZeros = spec.iPrecision > iDigits ? spec.iPrecision - iDigits : 0;
    int iPad = spec.iWidth - iPrefix - iZeros - iDigits;
    if (spec.bZero && !spec.bLeft && spec.iPrecision < 0 && iPad > 0) {
        iZeros += iPad;
        iPad = 0;
    }
    if (!spec.bLeft) Pad(out, iPad, ' ');
    out.append(szPrefix, static_cast<std::size_t>(iPrefix));
    Pad(out, iZeros, '0');
    while (iDigits > 0) out.push_back(sDigits[--iDigits]);
    if (spec.bLeft) Pad(out, iPad, ' ');
}

void AppendConversion(std::string& out, const Spec& spec, va_list& args) {
    switch (spec.cConversion) {
        case '%':
            out.push_back('%');
            return;
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            AppendField(out, spec, &c, 1);
            return;
        }
        case 's': {
            const char* sz = va_arg(args, const char*);
            if (sz == nullptr) sz = spec.iPrecision < 0 || spec.iPrecision >= 6 ? "(null)" : "";
            std::size_t uLength = spec.iPrecision < 0
                                      ? std::strlen(sz)
                                      : strnlen(sz, static_cast<std::size_t>(spec.iPrecision));
            AppendField(out, spec, sz, uLength);
            return;
        }
        case 'd':
        case 'i': {
            long long lValue;
            switch (spec.iLength) {
                case 1: lValue = va_arg(args, long); break;
                case 2: lValue = va_arg(args, long long); break;
                case 3: lValue = static_cast<long long>(va_arg(args, std::size_t)); break;
                case -1: lValue = static_cast<short>(va_arg(args, int)); break;
                case -2: lValue = static_cast<signed char>(va_arg(args, int)); break;
                default: lValue = va_arg(args, int); break;
            }
            unsigned long long uMagnitude = lValue < 0 ? 0ULL - static_cast<unsigned long long>(lValue)
                                                       : static_cast<unsigned long long>(lValue);
            AppendInteger(out, spec, uMagnitude, lValue < 0);
            return;
        }
        default: {
            unsigned long long uValue;
            switch (spec.iLength) {
                case 1: uValue = va_arg(args, unsigned long); break;
                case 2: uValue = va_arg(args, unsigned long long); break;
                case 3: uValue = va_arg(args, std::size_t); break;
                case -1: uValue = static_cast<unsigned short>(va_arg(args, unsigned)); break;
                case -2: uValue = static_cast<unsigned char>(va_arg(args, unsigned)); break;
                default: uValue = va_arg(args, unsigned); break;
            }
            AppendInteger(out, spec, uValue, false);
            return;
        }
    }
}

void AppendWithLibrary(std::string& out, const char* pszFormat, va_list args) {
    char sLocal[512];
    va_list copy;
    va_copy(copy, args);
    int iLength = std::vsnprintf(sLocal, sizeof sLocal, pszFormat, copy);
    va_end(copy);
    if (iLength < 0) return;
    if (static_cast<std::size_t>(iLength) < sizeof sLocal) {
        out.append(sLocal, static_cast<std::size_t>(iLength));
        return;
    }
    std::size_t uOld = out.size();
    out.resize(uOld + static_cast<std::size_t>(iLength) + 1);
    std::vsnprintf(out.data() + uOld, static_cast<std::size_t>(iLength) + 1, pszFormat, args);
    out.resize(uOld + static_cast<std::size_t>(iLength));
}

}  // namespace

void AppendPrintf(std::string& out, const char* pszFormat, va_list args) {
    if (!bAllConversionsKnown(pszFormat)) {
        AppendWithLibrary(out, pszFormat, args);
        return;
    }
    va_list ap;
    va_copy(ap, args);
    const char* p = pszFormat;
    for (;;) {
        const char* pPercent = std::strchr(p, '%');
        if (pPercent == nullptr) {
            out.append(p);
            break;
        }
        out.append(p, static_cast<std::size_t>(pPercent - p));
        Spec spec;
        p = ParseSpec(pPercent + 1, spec);
        AppendConversion(out, spec, ap);
    }
    va_end(ap);
}
