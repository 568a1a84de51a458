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
#include <set>

#include "rp2a/rp2a.h"
#include "tests/support/code_generator.h"
#include "tests/support/expression_outcome.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/reference_expression.h"
#include "tests/support/run_harness.h"
#include "vedavad/functions.h"
#include "vedavad/run.h"

namespace zrn {
namespace {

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
