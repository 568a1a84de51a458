// The element decoder of object code: what it finds in each kind of element,
// and that it says "invalid" or "cut short" instead of reading past the end.
#include "vedavad/objcode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/objcode_builder.h"

namespace zrn {
namespace {

Element DecodeAt(const Bytes& code, unsigned uPointer) {
    return DecodeElement(code.data().data(), static_cast<U2>(code.size()), uPointer);
}

struct DecodedCase {
    const char* name;
    Bytes element;
    unsigned opcode;
    unsigned size;
    unsigned id;
    unsigned value;
    unsigned arguments;
    unsigned nary;
    bool operand;
    std::string bytes;
};

TEST(ElementDecoderTest, FindsWhatEachElementHolds) {
    const std::vector<DecodedCase> cases = {
        {"add", Op(Add), 6, 1, 0, 0, 0, 2, false, ""},
        {"negation", Op(Negation), 1, 1, 0, 0, 0, 1, false, ""},
        {"end of line", Op(EndOfLine), 22, 1, 0, 0, 0, 1, false, ""},
        {"function with arguments", Function(16, 3), 23, 4, 16, 0, 3, 3, false, ""},
        {"function without", Function(8, 0), 23, 4, 8, 0, 0, 0, true, ""},
        {"name", Name(0x1234), 24, 3, 0x1234, 0, 0, 0, true, ""},
        {"reference", Reference(2), 25, 3, 2, 0, 0, 0, true, ""},
        {"number", Number("12.5"), 26, 7, 0, 0, 0, 0, true, "12.5"},
        {"empty text", Text(""), 27, 3, 0, 0, 0, 0, true, ""},
        {"text", Text("a\"b"), 27, 6, 0, 0, 0, 0, true, "a\"b"},
        {"logical", Logical(7), 28, 2, 0, 7, 0, 0, true, ""},
        {"error", Error(8), 29, 2, 0, 8, 0, 0, true, ""},
        {"otherwise", Otherwise(), 37, 1, 0, 0, 0, 0, true, ""},
        {"add-in with arguments", Addin("MYFN", 2), 38, 8, 0, 0, 2, 2, false, "MYFN"},
        {"add-in without", Addin("ZERO", 0), 38, 8, 0, 0, 0, 0, true, "ZERO"},
        {"event", Event(66), 39, 3, 66, 0, 0, 0, true, ""},
        {"skip if not", IfnSkip(0xFFFE), 40, 3, 0xFFFE, 0, 0, 1, false, ""},
        {"skip", Skip(5), 41, 3, 5, 0, 0, 1, false, ""},
    };
    for (const DecodedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Behind a NUMBER of three bytes, so that the offset counts.
        Bytes code = Elements({Number(""), c.element});
        Element element = DecodeAt(code, 3);
        ASSERT_EQ(element.eStatus, ElementStatus::kValid);
        EXPECT_EQ(element.u1Opcode, c.opcode);
        EXPECT_EQ(element.u2Size, c.size);
        EXPECT_EQ(element.u2Id, c.id);
        EXPECT_EQ(element.u1Value, c.value);
        EXPECT_EQ(element.u1Arguments, c.arguments);
        EXPECT_EQ(element.u1Nary, c.nary);
        EXPECT_EQ(element.bIsOperand, c.operand);
        EXPECT_EQ(std::string(element.sBytes), c.bytes);
        EXPECT_EQ(u2CheckedElementSize(code.data().data(), static_cast<U2>(code.size()), 3),
                  c.size);
    }
}

TEST(ElementDecoderTest, SaysWhichOpcodesAreNotValid) {
    for (unsigned opcode : {0U, 16U, 17U, 18U, 19U, 30U, 33U, 36U, 42U, 128U, 255U}) {
        // Followed by bytes enough for any element: only the opcode decides.
        Bytes code = Elements({Opcode(opcode), Number("123456")});
        EXPECT_EQ(DecodeAt(code, 0).eStatus, ElementStatus::kInvalid) << opcode;
    }
}

TEST(ElementDecoderTest, SaysAnElementIsCutShortAtEveryLengthBelowItsOwn) {
    const std::vector<Bytes> elements = {
        Function(16, 3), Name(1),          Number("12.5"), Text("abc"), Logical(1),
        Error(1),        Addin("MYFN", 1), Event(4),       IfnSkip(2),  Skip(2),
    };
    for (const Bytes& element : elements) {
        const ByteVector& bytes = element.data();
        for (std::size_t length = 1; length < bytes.size(); ++length) {
            Element decoded = DecodeElement(bytes.data(), static_cast<U2>(length), 0);
            EXPECT_EQ(decoded.eStatus, ElementStatus::kCutShort)
                << "opcode " << unsigned{bytes[0]} << ", " << length << " bytes";
        }
        EXPECT_EQ(DecodeElement(bytes.data(), static_cast<U2>(bytes.size()), 0).eStatus,
                  ElementStatus::kValid);
    }
}

TEST(ElementDecoderTest, FindsNothingAtOrPastTheEnd) {
    Bytes code = Elements({Number("1"), Op(Negation)});
    EXPECT_EQ(DecodeAt(code, 5).eStatus, ElementStatus::kCutShort);
    EXPECT_EQ(DecodeAt(code, 6).eStatus, ElementStatus::kCutShort);
    EXPECT_EQ(DecodeElement(nullptr, 0, 0).eStatus, ElementStatus::kCutShort);
}

TEST(ElementDecoderTest, TakesTheCountOfACountedElementAsItsLength) {
    // A count that runs past the end, by one byte and by far.
    Bytes oneShort = Elements({Opcode(26).U2(3).Raw("12")});
    EXPECT_EQ(DecodeAt(oneShort, 0).eStatus, ElementStatus::kCutShort);
    Bytes farShort = Elements({Opcode(27).U2(0xFFFF).Raw("x")});
    EXPECT_EQ(DecodeAt(farShort, 0).eStatus, ElementStatus::kCutShort);
    // An add-in's argument count follows its name: the name may not take it.
    Bytes noCount = Elements({Opcode(38).U2(2).Raw("AB")});
    EXPECT_EQ(DecodeAt(noCount, 0).eStatus, ElementStatus::kCutShort);
}

TEST(OpcodeTableTest, GivesEveryOperatorItsTexts) {
    struct Texts {
        unsigned opcode;
        const char* word;
        const char* opening;
        const char* separator;
        const char* closing;
    };
    const std::vector<Texts> operators = {
        {1, "OP_NEGATION", "-", "", ""},
        {2, "%", "", "", "%"},
        {3, "^", "", "^", ""},
        {14, "<>", "", "<>", ""},
        {15, "OP_POSITIVE", "+", "", ""},
        {20, "CONTROL_EQUAL", "+", "", ""},
        {21, "CONTROL_PARENS", "(", "", ")"},
        {22, "CONTROL_END_OF_LINE", "", "", "\n"},
        {23, "FUNCTION", "", ",", ")"},
        {38, "ADDIN", "", ",", ")"},
        {40, "IFN_SKIP", "", "", ""},
    };
    for (const Texts& t : operators) {
        const OpcodeRow& row = kOpcodeRows[t.opcode];
        EXPECT_EQ(row.u1Opcode, t.opcode);
        EXPECT_STREQ(row.szWord, t.word);
        EXPECT_EQ(row.sOpening, t.opening) << t.word;
        EXPECT_EQ(row.sSeparator, t.separator) << t.word;
        EXPECT_EQ(row.sClosing, t.closing) << t.word;
    }
    // The texts of CONTROL_PARENS and of a two-operand operator, added up.
    EXPECT_EQ(kOpcodeRows[21].u1TextsLength, 2);
    EXPECT_EQ(kOpcodeRows[12].u1TextsLength, 2);
    EXPECT_EQ(kOpcodeRows[6].u1TextsLength, 1);
    EXPECT_EQ(kOpcodeRows[40].u1TextsLength, 0);
}

}  // namespace
}  // namespace zrn
