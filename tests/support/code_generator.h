// Test support: object code generated from a fixed seed, element by
// element: well-formed expressions of every element kind, malformed code
// made from them, lines that end in damage, and bytes at random, for the
// tests that compare two ways of reading the same code.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/support/objcode_builder.h"
#include "vedavad/objcode.h"

namespace zrn {

using Element = Bytes;
using ElementList = std::vector<Element>;

// Random object code, element by element, from a fixed seed.
class CodeGenerator {
  public:
    explicit CodeGenerator(unsigned seed) : rng_(seed) {}

    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
    bool Chance(unsigned percent) { return Pick(100) < percent; }

    // Identifiers that fail their check now and then.
    unsigned FieldId() {
        if (Chance(bad_ids_percent_)) return Chance(50) ? 0 : 11 + Pick(100);
        return 1 + Pick(10);
    }
    unsigned FunctionId() {
        if (Chance(bad_ids_percent_)) return 0;
        static constexpr unsigned kIds[] = {1,  8,   14,  16,  20,  22,   47,
                                            52, 153, 160, 161, 200, 65535};
        return Chance(50) ? kIds[Pick(std::size(kIds))] : 1 + Pick(160);
    }
    std::string Characters(unsigned maxLength, const std::string& alphabet) {
        std::string s(Pick(maxLength + 1), ' ');
        for (char& c : s) c = alphabet[Pick(static_cast<unsigned>(alphabet.size()))];
        if (Chance(nul_percent_) && !s.empty()) s[Pick(static_cast<unsigned>(s.size()))] = '\0';
        return s;
    }

    Element Operand() {
        switch (Pick(11)) {
            case 0:
                return Name(FieldId());
            case 1:
                return Reference(FieldId());
            case 2:
                return Number(Characters(5, "0123456789.E"));
            case 3:
                return Text(Characters(6, "ab \"'x"));
            case 4:
                return Logical(Chance(50) ? 0 : 1 + Pick(255));
            case 5:
                return Error(Pick(10));
            case 6:
                return Otherwise();
            case 7:
                return Event(Chance(80) ? Pick(92) : Pick(65536));
            case 8:
                return Function(FunctionId(), 0);
            case 9:
                return Addin(Characters(4, "FNZ_"), 0);
            default:
                return Name(1 + Pick(10));
        }
    }

    Element UnaryOperator() {
        static constexpr Operator kUnary[] = {Negation, Percent, Positive, ControlEqual, Parens};
        switch (Pick(7)) {
            case 5:
                return IfnSkip(Pick(65536));
            case 6:
                return Skip(Pick(65536));
            default:
                return Op(kUnary[Pick(std::size(kUnary))]);
        }
    }
    Element BinaryOperator() {
        return Op(static_cast<Operator>(Power + Pick(NotEqual - Power + 1)));
    }

    // A value in postfix order: its operands first, then its operator.
    void Value(int depth, ElementList& out) {
        if (depth <= 0 || Chance(30)) {
            out.push_back(Operand());
            return;
        }
        switch (Pick(6)) {
            case 0:
                Value(depth - 1, out);
                out.push_back(UnaryOperator());
                return;
            case 1:
            case 2:
                Value(depth - 1, out);
                Value(depth - 1, out);
                out.push_back(BinaryOperator());
                return;
            case 3: {
                unsigned arguments = 1 + Pick(4);
                for (unsigned i = 0; i < arguments; ++i) Value(depth - 1, out);
                out.push_back(Function(FunctionId(), arguments));
                return;
            }
            case 4: {
                unsigned arguments = 1 + Pick(3);
                for (unsigned i = 0; i < arguments; ++i) Value(depth - 1, out);
                out.push_back(Addin(Characters(4, "FNZ_"), arguments));
                return;
            }
            default:  // a condition with its two branches
                Value(depth - 1, out);
                out.push_back(IfnSkip(Pick(100)));
                Value(depth - 1, out);
                out.push_back(Skip(Pick(100)));
                Value(depth - 1, out);
                out.push_back(Function(47, 3));
                return;
        }
    }

    // One or more lines, each a value ended by CONTROL_END_OF_LINE (the last
    // one not always).
    ElementList Expression() {
        ElementList out;
        unsigned lines = Chance(70) ? 1 : 2 + Pick(3);
        for (unsigned i = 0; i < lines; ++i) {
            Value(1 + static_cast<int>(Pick(6)), out);
            if (i + 1 < lines || Chance(30)) out.push_back(Op(EndOfLine));
        }
        return out;
    }

    Element AnyElement() {
        switch (Pick(4)) {
            case 0:
                return Operand();
            case 1:
                return UnaryOperator();
            case 2:
                return BinaryOperator();
            default:
                return Chance(50) ? Function(FunctionId(), Pick(6)) : Op(EndOfLine);
        }
    }
    Element InvalidElement() {
        static constexpr unsigned kInvalid[] = {0, 16, 17, 18, 19, 30, 33, 36, 42, 200, 255};
        return Opcode(kInvalid[Pick(std::size(kInvalid))]);
    }

    // Malformed object code: element-level edits that unbalance the code,
    // then byte-level damage that cuts elements short or breaks opcodes.
    Bytes Damaged(ElementList elements) {
        unsigned edits = 1 + Pick(3);
        for (unsigned i = 0; i < edits; ++i) {
            std::size_t at = Pick(static_cast<unsigned>(elements.size()) + 1);
            switch (Pick(4)) {
                case 0:
                    elements.insert(elements.begin() + static_cast<long>(at), AnyElement());
                    break;
                case 1:
                    if (at < elements.size())
                        elements.erase(elements.begin() + static_cast<long>(at));
                    break;
                case 2:
                    elements.insert(elements.begin() + static_cast<long>(at), InvalidElement());
                    break;
                default:
                    elements.push_back(AnyElement());
                    break;
            }
        }
        ByteVector bytes = Elements(elements).data();
        if (Chance(30) && !bytes.empty()) bytes.resize(Pick(static_cast<unsigned>(bytes.size())));
        if (Chance(30) && !bytes.empty()) {
            bytes[Pick(static_cast<unsigned>(bytes.size()))] = static_cast<U1>(Pick(256));
        }
        return Bytes().Raw(std::string(bytes.begin(), bytes.end()));
    }

    // The last bytes of an element cut short, or an invalid opcode.
    Bytes CutShortOrInvalid() {
        if (Chance(40)) return InvalidElement();
        Element element;
        do element = Chance(50) ? Operand() : Function(FunctionId(), Pick(4));
        while (element.size() < 2);
        const ByteVector& bytes = element.data();
        unsigned kept = 1 + Pick(static_cast<unsigned>(bytes.size()) - 1);
        return Bytes().Raw(std::string(bytes.begin(), bytes.begin() + kept));
    }

    // Whole lines, then a line whose operand the reconstruction would check
    // or write before its look-ahead reaches the damage behind it: an
    // operand, often with an identifier that fails its check or a text too
    // long, or a function whose opening text is written, then an operator
    // that takes the value as a later operand, then damage. The whole lines
    // are often short of operands, so that their look-aheads stop before the
    // damaged line.
    Bytes LineEndingInDamage() {
        ElementList out;
        unsigned lines = Pick(3);
        for (unsigned i = 0; i < lines; ++i) {
            switch (Pick(3)) {
                case 0:
                    Value(1 + static_cast<int>(Pick(3)), out);
                    break;
                case 1:
                    out.push_back(Operand());
                    out.push_back(BinaryOperator());
                    break;
                default:  // an empty line
                    break;
            }
            out.push_back(Op(EndOfLine));
        }
        switch (Pick(6)) {
            case 0:
                out.push_back(Name(Chance(50) ? 0 : 11 + Pick(100)));
                break;
            case 1:
                out.push_back(Function(0, 0));
                break;
            case 2:
                out.push_back(Operand());
                out.push_back(Function(Chance(50) ? 0 : FunctionId(), 1));
                break;
            case 3:
                out.push_back(Text(std::string(4093 + Pick(4), 'x')));
                break;
            case 4:
                out.push_back(Number(std::string(4094 + Pick(3), '9')));
                break;
            default:
                out.push_back(Operand());
                break;
        }
        if (Chance(80)) out.push_back(Chance(70) ? BinaryOperator() : UnaryOperator());
        if (Chance(20)) out.push_back(Operand());
        if (Chance(20)) {
            // The damage stands before the end of the line.
            out.push_back(InvalidElement());
            out.push_back(Operand());
            if (Chance(50)) out.push_back(Op(EndOfLine));
            return Elements(out);
        }
        return Elements(out).Append(CutShortOrInvalid());
    }

    // Bytes at random, most of them opcodes, small counts and small ids.
    Bytes RandomBytes() {
        std::string bytes(Pick(40), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(Chance(60)   ? Pick(LAST_OPCODE + 2)
                                  : Chance(50) ? Pick(4)
                                               : Pick(256));
        }
        return Bytes().Raw(bytes);
    }

    void set_bad_ids_percent(unsigned percent) { bad_ids_percent_ = percent; }
    void set_nul_percent(unsigned percent) { nul_percent_ = percent; }

  private:
    std::mt19937 rng_;
    unsigned bad_ids_percent_ = 0;
    unsigned nul_percent_ = 0;
};

}  // namespace zrn
