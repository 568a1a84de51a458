// The linear expression text against the plain look-ahead from every operand
// (the reference): on generated well-formed expressions of every element
// kind, on malformed object code made from them, and at the limits of the
// string stack and the text, both must show the same text or stop the same
// way, with the same report, repaired copy and function uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "rp2a/rp2a.h"
#include "tests/support/expression_outcome.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/reference_expression.h"
#include "tests/support/run_harness.h"
#include "vedavad/functions.h"
#include "vedavad/run.h"

namespace zrn {
namespace {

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

class ExpressionDifferentialTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        scene_ = std::make_unique<ExpressionScene>();
    }
    void TearDown() override {
        scene_.reset();
        ResetRunState();
        AnalyserTest::TearDown();
    }

    // Rebuilds the code both ways and checks it without the text; returns
    // the reference's outcome.
    ExpressionOutcome Compare(const Bytes& code) {
        ExpressionOutcome reference = scene_->Run(ReferenceExpressionText, code.data());
        ExpressionOutcome linear = scene_->Run(ExpressionText, code.data());
        EXPECT_EQ(linear, reference)
            << "linear:    " << Describe(linear) << "\nreference: " << Describe(reference);
        ++endings_[Summary(reference)];
        CompareCheck(code, reference);
        return reference;
    }

    // The check without the text ends as the reference does, text aside. Its
    // quick pass either decides alone, for code the reference accepts, with
    // the same function uses, or leaves no trace.
    void CompareCheck(const Bytes& code, ExpressionOutcome reference) {
        reference.text.clear();
        ExpressionOutcome checked = scene_->Run(Checked, code.data());
        EXPECT_EQ(checked, reference)
            << "checked:   " << Describe(checked) << "\nreference: " << Describe(reference);
        bool& bPassed = last_quick_passed_;
        bPassed = false;
        ExpressionOutcome quick = scene_->Run(
            [&](const U1* pCode, U2 u2Length) {
                bPassed = bCheckedWithoutText(pCode, u2Length);
                return std::string();
            },
            code.data());
        ExpressionOutcome untouched = scene_->Run(Nothing, code.data());
        if (bPassed) {
            EXPECT_EQ(quick, reference)
                << "quick:     " << Describe(quick) << "\nreference: " << Describe(reference);
        } else {
            EXPECT_EQ(quick, untouched) << "a quick check that failed left " << Describe(quick);
        }
        // Again once the names of the fields are measured, as every object
        // code after the first that names them finds them: the same verdict,
        // and the same uses or no trace.
        bool& bWarmPassed = last_warm_passed_;
        bWarmPassed = false;
        ExpressionOutcome warm = scene_->Run(
            [&](const U1* pCode, U2 u2Length) {
                {
                    UncountedFunctionUses uncounted;
                    bCheckedWithoutText(pCode, u2Length);
                }
                bWarmPassed = bCheckedWithoutText(pCode, u2Length);
                return std::string();
            },
            code.data());
        EXPECT_EQ(bWarmPassed, bPassed) << Describe(reference);
        EXPECT_EQ(warm, bWarmPassed ? reference : untouched)
            << "warm:      " << Describe(warm) << "\nreference: " << Describe(reference);
    }

    static std::string Checked(const U1* pCode, U2 u2Length) {
        CheckExpression(pCode, u2Length);
        return std::string();
    }
    static std::string Nothing(const U1*, U2) { return std::string(); }

    // How a reconstruction ended, in a word or the message.
    static std::string Summary(const ExpressionOutcome& outcome) {
        switch (outcome.ending) {
            case Ending::kText:
                return "text";
            case Ending::kRestart:
                return "restart: " + outcome.output.substr(0, outcome.output.find(" --"));
            case Ending::kExit:
                break;
        }
        return outcome.output;
    }

    // Every way to end that the cases were meant to reach, reached.
    void ExpectEndingsSeen(const std::set<std::string>& expected) {
        for (const std::string& ending : expected) {
            EXPECT_GT(endings_[ending], 0) << "never ended in: " << ending;
        }
    }

    std::unique_ptr<ExpressionScene> scene_;
    std::map<std::string, int> endings_;
    bool last_quick_passed_ = false;
    bool last_warm_passed_ = false;
};

const std::string kInvalid = "Error in app.zrn:  Invalid object code\n";
const std::string kOverflow = "Error in app.zrn:  String stack overflow\n";
const std::string kTooLong = "Error in app.zrn:  Expression is too long\n";
const std::string kNul = "Error in app.zrn:  Problem building ASCII version of an expression\n";
const std::string kBadField = "restart: Invalid FieldId";
const std::string kBadFunction = "restart: Invalid Function Id";

TEST_F(ExpressionDifferentialTest, AgreesOnWellFormedExpressions) {
    CodeGenerator generator(20240611);
    for (int i = 0; i < 3000; ++i) {
        generator.set_bad_ids_percent(i % 5 == 0 ? 3 : 0);
        bool bNuls = i % 7 == 0;
        generator.set_nul_percent(bNuls ? 5 : 0);
        ExpressionOutcome reference = Compare(Elements(generator.Expression()));
        // Well-formed code that the reference accepts needs no text to be
        // checked (an add-in name with a NUL in it is left to the text).
        if (!bNuls && reference.ending == Ending::kText) {
            EXPECT_TRUE(last_quick_passed_) << Describe(reference);
        }
    }
    ExpectEndingsSeen({"text", kBadField, kBadFunction, kNul});
    EXPECT_GT(endings_["text"], 2000);
}

TEST_F(ExpressionDifferentialTest, AgreesOnMalformedObjectCode) {
    CodeGenerator generator(77);
    generator.set_bad_ids_percent(2);
    for (int i = 0; i < 3000; ++i) {
        Compare(generator.Damaged(generator.Expression()));
        Compare(generator.RandomBytes());
    }
    ExpectEndingsSeen({"text", kInvalid, kBadField, kBadFunction});
}

TEST_F(ExpressionDifferentialTest, AgreesOnEveryCutOfAnExpression) {
    // Cut short at every byte, and with an invalid opcode in front of every
    // element: the look-ahead of each operand meets the damage in its turn.
    CodeGenerator generator(5);
    for (int i = 0; i < 40; ++i) {
        ElementList elements = generator.Expression();
        ByteVector bytes = Elements(elements).data();
        for (std::size_t size = 0; size <= bytes.size(); ++size) {
            Compare(
                Bytes().Raw(std::string(bytes.begin(), bytes.begin() + static_cast<long>(size))));
        }
        for (std::size_t at = 0; at <= elements.size(); ++at) {
            ElementList damaged = elements;
            damaged.insert(damaged.begin() + static_cast<long>(at), Opcode(30));
            Compare(Elements(damaged));
        }
    }
    ExpectEndingsSeen({"text", kInvalid});
}

TEST_F(ExpressionDifferentialTest, AgreesOnLinesThatEndInDamage) {
    CodeGenerator generator(4095);
    generator.set_bad_ids_percent(30);
    for (int i = 0; i < 3000; ++i) Compare(generator.LineEndingInDamage());
    // The damage comes before everything on its line, the long texts
    // included; the lines before it end the run only through their own
    // identifiers.
    ExpectEndingsSeen({kInvalid, kBadField, kBadFunction});
    for (const auto& [ending, count] : endings_) {
        EXPECT_TRUE(ending == kInvalid || ending == kBadField || ending == kBadFunction)
            << count << " ended in: " << ending;
    }
    EXPECT_GT(endings_[kInvalid], 2000);
}

// Chains of n operands combined by one operator kind, nested to the left
// ((a+b)+c) or to the right (a+(b+c)), optionally behind a prefix.
Bytes Chain(unsigned n, const Element& operand, const Element& op, bool toTheRight) {
    Bytes code;
    if (toTheRight) {
        for (unsigned i = 0; i < n; ++i) code.Append(operand);
        for (unsigned i = 1; i < n; ++i) code.Append(op);
        return code;
    }
    code.Append(operand);
    for (unsigned i = 1; i < n; ++i) code.Append(operand).Append(op);
    return code;
}

TEST_F(ExpressionDifferentialTest, AgreesAtTheLimitsOfTheStackAndTheText) {
    for (unsigned n : {2U, 255U, 256U, 257U, 258U, 1000U}) {
        // Left nesting pushes one opening text per operator for the first operand.
        Compare(Chain(n, Number("1"), Op(Add), false));
        Compare(Chain(n, Number(""), Function(16, 2), false));
        Compare(Chain(n, Number("7"), Op(Add), true));
        Bytes negations = Number("1");
        for (unsigned i = 0; i < n; ++i) negations.Append(Op(Negation));
        Compare(negations);
        EXPECT_EQ(last_quick_passed_, n <= 256) << n << " negations";
        // Function uses counted before the push that overflows.
        Bytes functions = Number("1");
        for (unsigned i = 0; i < n; ++i) functions.Append(Function(i == 256 ? 0 : 20, 1));
        Compare(functions);
        // The overflow or the invalid element, whichever the look-ahead meets first.
        Compare(Bytes(negations).Append(Opcode(16)));
    }
    for (unsigned n : {4094U, 4095U, 4096U}) {
        Compare(Elements({Number(std::string(n, '9'))}));
        EXPECT_EQ(last_quick_passed_, n < 4096) << n << " characters";
        Compare(Elements({Text(std::string(n - 2, 'x')), Op(Parens)}));
        Compare(Elements({Number(std::string(n, '1')), Op(Add), Opcode(30)}));
    }
    // Right nesting as wide as the text allows: 2048 operands of one
    // character and their 2047 separators, and one operand more.
    Compare(Chain(2048, Number("1"), Op(Add), true));
    Compare(Chain(2049, Number("1"), Op(Add), true));
    // Lines whose first operands look ahead to the end of the object code.
    Bytes lines;
    for (int i = 0; i < 300; ++i)
        lines.Append(Elements({Text("a"), Number("1"), Op(Concatenate), Op(EndOfLine)}));
    Compare(lines);
    ExpectEndingsSeen({"text", kInvalid, kOverflow, kTooLong, kBadFunction});
}

// The longest text an element of each kind writes, from the tables.
std::size_t LongestFunctionName() {
    std::size_t uLongest = uFunctionNameLength(65535, 1);
    for (U2 id = 0; id < NUMBER_OF_FUNCTIONS; ++id) {
        uLongest = std::max<std::size_t>(uLongest, uFunctionNameLength(id, 1));
    }
    return uLongest;
}
std::size_t LongestEventName() {
    std::size_t uLongest = 0;
    for (U2 id = 0; id <= NUMBER_OF_EVENTS; ++id) {
        uLongest = std::max(uLongest, std::strlen(szEventIdToString(id)));
    }
    return uLongest;
}
std::size_t LongestErrorString() {
    std::size_t uLongest = 0;
    for (unsigned code = 0; code <= 255; ++code) {
        uLongest = std::max(uLongest, std::strlen(szErrorString(static_cast<U1>(code))));
    }
    return uLongest;
}

// Object code short enough that the string stack cannot overflow is checked
// against the most text each element can write (a text constant as though
// quoted with every character a double quote, an event, error, function or
// logical constant as the longest of its kind), and the exact length decides
// only where that most is over the limit. A field with a long name brings
// the text of short object code to the limit: at and either side of it,
// reached by the most or by the exact length, the check passes exactly where
// the text is built.
TEST_F(ExpressionDifferentialTest, AgreesAtTheMostTextOfShortObjectCode) {
    constexpr std::size_t kLimit = 4095;
    const std::size_t uFunction = LongestFunctionName();
    const std::size_t uEvent = LongestEventName();
    const std::size_t uError = LongestErrorString();
    const std::size_t k = 100;
    const std::string sEvent0 = szEventIdToString(0);
    ASSERT_LT(sEvent0.size(), uEvent);
    ASSERT_LT(std::strlen("@INT("), uFunction);
    struct Case {
        const char* szWhat;
        std::size_t uMost;      // the most text the code can have, beside the name
        std::size_t uExact;     // the text it has, beside the name
        std::string sNameEnd;   // after the letters of the name
        std::size_t uNameMore;  // what its spelling adds to the letters
        Bytes code;             // field 1 named
    };
    const Case cases[] = {
        {"a name", 0, 0, "", 0, Elements({Name(1)})},
        {"a name in apostrophes", 0, 0, "'", 4, Elements({Name(1)})},
        {"a quoted text", 3 + 2 * k, 3 + k, "", 0,
         Elements({Name(1), Text(std::string(k, 'x')), Op(Concatenate)})},
        {"a text of double quotes", 3 + 2 * k, 3 + 2 * k, "", 0,
         Elements({Name(1), Text(std::string(k, '"')), Op(Concatenate)})},
        {"a text after an apostrophe", 3 + 2 * k, 2 + k, "", 0,
         Elements({Text(std::string(k, 'x')), Op(EndOfLine), Name(1)})},
        {"a number", 1 + k, 1 + k, "", 0,
         Elements({Name(1), Number(std::string(k, '9')), Op(Add)})},
        {"an event", 1 + uEvent, 1 + sEvent0.size(), "", 0,
         Elements({Name(1), Event(0), Op(Equal)})},
        {"an error constant", 1 + uError, 1 + std::strlen("NA"), "", 0,
         Elements({Name(1), Error(4), Op(Equal)})},
        {"a logical constant", 1 + 3, 1 + 2, "", 0, Elements({Name(1), Logical(0), Op(Equal)})},
        {"Otherwise", 1 + 9, 1 + 9, "", 0, Elements({Name(1), Otherwise(), Op(Equal)})},
        {"a call", uFunction + 1, std::strlen("@INT(") + 1, "", 0,
         Elements({Name(1), Function(1, 1)})},
        {"a function as an operand", 1 + uFunction, 1 + std::strlen("@NOW"), "", 0,
         Elements({Name(1), Function(8, 0), Op(Add)})},
        {"an add-in as an operand", 1 + 3, 1 + 2, "", 0,
         Elements({Name(1), Addin("FN", 0), Op(Add)})},
    };
    for (const Case& c : cases) {
        // The name that brings the most to the limit and either side, then
        // the one that does so for the exact length.
        for (std::size_t uTotal : {c.uMost, c.uExact}) {
            for (std::size_t uText : {kLimit - 1, kLimit, kLimit + 1}) {
                const std::size_t uLetters = uText - uTotal - c.uNameMore;
                scene_->set_field_names({"", std::string(uLetters, 'A') + c.sNameEnd});
                const std::size_t uLength = uLetters + c.uNameMore + c.uExact;
                ExpressionOutcome reference = Compare(c.code);
                const bool bFits = uLength <= kLimit;
                EXPECT_EQ(reference.ending == Ending::kText, bFits) << c.szWhat << ", " << uLength;
                if (bFits) {
                    EXPECT_EQ(reference.text.size(), uLength) << c.szWhat;
                }
                EXPECT_EQ(last_warm_passed_, bFits) << c.szWhat << ", " << uLength;
                EXPECT_EQ(last_quick_passed_, bFits) << c.szWhat << ", " << uLength;
            }
        }
    }
    ExpectEndingsSeen({"text", kTooLong});
}

// Object code of up to 256 bytes takes the short pass, longer code the exact
// one: at and either side of that length, code that passes, code short of an
// operand, with a NUL, with an invalid identifier and cut short.
TEST_F(ExpressionDifferentialTest, AgreesEitherSideOfTheLengthOfTheShortPass) {
    struct Kind {
        const char* szWhat;
        bool bPasses;
        std::vector<Bytes> rest;  // after a number that fills the code up
        bool bNul = false;        // the number's last digit a NUL
    };
    const Kind kinds[] = {
        {"passes", true, {Name(1), Op(Add), Op(Negation)}},
        {"passes, ending in a skip", true, {Name(1), Op(Add), Skip(7)}},
        {"short of an operand", false, {Name(1), Op(Add), Op(Add)}},
        {"a NUL", false, {Name(1), Op(Add), Op(Negation)}, true},
        {"an invalid field", false, {Name(99), Op(Add), Op(Negation)}},
        {"an invalid function", false, {Function(0, 0), Op(Add)}},
    };
    for (std::size_t uBytes : {255U, 256U, 257U}) {
        for (const Kind& kind : kinds) {
            const Bytes rest = Elements(kind.rest);
            std::string sDigits(uBytes - 3 - rest.size(), '1');
            if (kind.bNul) sDigits.back() = '\0';
            const Bytes code = Bytes(Number(sDigits)).Append(rest);
            ASSERT_EQ(code.size(), uBytes) << kind.szWhat;
            Compare(code);
            EXPECT_EQ(last_quick_passed_, kind.bPasses) << kind.szWhat << ", " << uBytes;
            EXPECT_EQ(last_warm_passed_, kind.bPasses) << kind.szWhat << ", " << uBytes;
            // Cut short by its last byte.
            const ByteVector& bytes = code.data();
            Compare(Bytes().Raw(std::string(bytes.begin(), bytes.end() - 1)));
        }
    }
    ExpectEndingsSeen({"text", kInvalid, kNul, kBadField, kBadFunction});
}

// A NUL anywhere among the characters of a counted element, or none, at
// every length up to three words.
TEST_F(ExpressionDifferentialTest, AgreesOnANulAtEveryPlaceOfTheCharacters) {
    for (std::size_t n = 0; n <= 24; ++n) {
        for (std::size_t at = 0; at <= n; ++at) {
            std::string sCharacters(n, '7');
            if (at < n) sCharacters[at] = '\0';
            for (const Bytes& code :
                 {Elements({Text(sCharacters)}), Elements({Number(sCharacters)}),
                  Elements({Addin(sCharacters, 0)}),
                  Elements({Number("1"), Addin(sCharacters, 1)})}) {
                Compare(code);
                EXPECT_EQ(last_quick_passed_, at == n) << n << " characters, NUL at " << at;
                EXPECT_EQ(last_warm_passed_, at == n) << n << " characters, NUL at " << at;
            }
        }
    }
    ExpectEndingsSeen({"text", kNul});
}

}  // namespace
}  // namespace zrn
