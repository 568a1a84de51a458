// The expression text rebuilt from object code, on byte buffers: the worked
// cases, field names in apostrophes, the quote flag per line, the limits of
// the text and the string stack, bad object code and the order of the checks.
#include <gtest/gtest.h>

#include "rp2a/rp2a.h"
#include "tests/support/objcode_builder.h"
#include "vedavad/names.h"
#include "vedavad/objlist.h"
#include "vedavad/output.h"
#include "vedavad/run.h"
#include "vedavad/startup.h"

namespace zrn {
namespace {

// Each value is an index into the name table that SetUp fills, so the order here must match the
// order there. Counting starts at 1 because slot 0 of that table holds no field.
enum Field : unsigned {
    kAmount = 1,
    kTaxRate,
    kDotted,
    kLeadingDigit,
    kTrailingSpace,
    kYes,
    kTrue,
    kApostrophe,
    kEmpty,
    kAccentFirst,
    kAccentLater,
};

// Gives each test a fresh run state, a known field-name table and a string that collects the
// program's messages. Texts are rebuilt through TextOf, and runs that must end in a fatal error go
// through FailureOf.
class ExpressionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRunState();
        // The hex escapes put single bytes above 127 into two of the names, one at the start and
        // one later on, because the position of such a byte could matter to the quoting.
        pFieldNamesF = {"",    "Amount", "Tax Rate",     "A.B_C 1", "2nd",       "Total ",
                        "Yes", "true",   "Owner's Name", "",        "\xC9t\xE9", "Caf\xE9"};
        // Slot 0 is not counted: twelve entries give eleven fields, which makes kAccentLater, 11,
        // the last valid identifier.
        u2NumberOfFieldsF = static_cast<U2>(pFieldNamesF.size() - 1);
        // Written forms of names are kept between texts, so replacing the table has to be followed
        // by a new version number. Without it a text could be built from spellings that belong to
        // an earlier table.
        ++uFieldNamesVersionF;
        OutputToString(&output_);
    }
    void TearDown() override {
        // Output must leave output_ before the fixture is destroyed, or later messages would be
        // written into a string that no longer exists.
        OutputToDescriptor(1);
        ResetRunState();
    }

    static std::string TextOf(const Bytes& elements) {
        // The length is passed as a 16-bit count, so the elements of a case must stay below 65536
        // bytes in total; a longer buffer would be cut to the remainder without notice.
        return ExpressionText(elements.data().data(), static_cast<U2>(elements.size()));
    }

    // The message of the fatal error the object code ends in.
    std::string FailureOf(const Bytes& elements) {
        // A test may call this several times, and the prefix is compared at the very start of the
        // output, so text left from an earlier call would break the comparison.
        output_.clear();
        try {
            std::string text = TextOf(elements);
            // ADD_FAILURE records the failure without leaving the function, so the empty string is
            // returned and the caller's own comparison with a message fails too.
            ADD_FAILURE() << "no failure; the text was " << text;
            return "";
        } catch (const ExitProgram& exit) {
            // The fatal error arrives as an exception instead of ending the process, which lets
            // the test go on to read the message already written.
            EXPECT_EQ(exit.iStatus, 1);
        }
        const std::string prefix = "Error:  ";
        EXPECT_EQ(output_.substr(0, prefix.size()), prefix);
        EXPECT_EQ(output_.back(), '\n');
        // Drops the 8 characters of the prefix and the final newline. "Error:  Invalid object
        // code" with its newline has 28 characters, so 28 - 8 - 1 leaves the 19 of the message.
        return output_.substr(prefix.size(), output_.size() - prefix.size() - 1);
    }

    // Receives the program's output from SetUp until TearDown redirects it, so its address must
    // stay the same in between.
    std::string output_;
};

struct TextCase {
    const char* description;
    Bytes elements;
    std::string text;
};

TEST_F(ExpressionTest, RebuildsTheInfixText) {
    // Object code holds operands before their operator, while the text needs openings first. In
    // the worked example @IF( is the last element, yet it is written before Amount, the first
    // operand of the comparison that is its first argument. An operand therefore looks ahead for
    // the openings it must write. This also explains the incomplete cases: a function alone leaves
    // only its closing parenthesis, and 1 followed by Add counts as the second operand and reads
    // +1.
    const std::vector<TextCase> cases = {
        {"empty object code", Bytes(), ""},
        {"the worked example",
         Elements({Name(kAmount), Number("5"), Op(Greater), IfnSkip(9), Text("big"), Skip(6),
                   Text("small"), Function(47, 3)}),
         "@IF(Amount>5,\"big\",\"small\")"},
        {"parentheses where the code holds them",
         Elements({Name(kAmount), Number("5"), Op(Add), Op(Parens), Number("2"), Op(Multiply)}),
         "(Amount+5)*2"},
        {"no precedence without parentheses",
         Elements({Name(kAmount), Number("5"), Op(Add), Number("2"), Op(Multiply)}), "Amount+5*2"},
        {"the other nesting reads the same",
         Elements({Name(kAmount), Number("5"), Number("2"), Op(Multiply), Op(Add)}), "Amount+5*2"},
        {"prefix and suffix operators", Elements({Name(kAmount), Op(Negation), Op(Percent)}),
         "-Amount%"},
        {"positive", Elements({Number("1"), Number("2"), Op(Power), Op(Positive)}), "+1^2"},
        {"control equal", Elements({Number("3"), Op(ControlEqual)}), "+3"},
        {"every two-operand symbol",
         Elements({Number("1"), Number("2"), Op(Subtract), Number("3"), Op(Divide), Number("4"),
                   Op(Concatenate), Number("5"), Op(Equal), Number("6"), Op(Less), Number("7"),
                   Op(LessEqual), Number("8"), Op(GreaterEqual)}),
         "1-2/3&4=5<6<=7>=8"},
        {"a function with arguments",
         Elements({Number("1"), Number("2"), Number("3"), Function(16, 3)}), "@SUM(1,2,3)"},
        {"functions without arguments are operands",
         Elements({Function(8, 0), Function(52, 0), Op(Equal)}), "@NOW=@BLANK"},
        {"an obsolete function", Elements({Number("1"), Number("2"), Function(20, 2)}),
         "@FUNCTION20(1,2)"},
        {"a function above the table", Elements({Function(200, 0)}), "@FUNCTION200"},
        {"nested functions",
         Elements({Number("2.5"), Function(1, 1), Number("2"), Function(14, 2)}),
         "@ROUND(@INT(2.5),2)"},
        {"add-ins", Elements({Number("1"), Addin("MYFN", 1), Addin("ZERO", 0), Op(Add)}),
         "MYFN(1)+ZERO"},
        {"events", Elements({Event(4), Event(66), Op(Equal)}), "Click=Ctrl+B"},
        {"an event with no name", Elements({Event(7)}), "<Unrecognized event>"},
        {"logical constants", Elements({Logical(1), Logical(0), Op(NotEqual)}), "Yes<>No"},
        {"any non-zero logical is Yes", Elements({Logical(0xFF)}), "Yes"},
        {"otherwise", Elements({Otherwise()}), "Otherwise"},
        {"an error constant", Elements({Error(1)}), "#DIV/0!"},
        {"the last error constant", Elements({Error(8)}), "ERR"},
        {"error code 0 names none", Elements({Error(0)}), "<Unrecognized error>"},
        {"error code 9 names none", Elements({Error(9)}), "<Unrecognized error>"},
        {"skips write nothing", Elements({Number("1"), IfnSkip(3), Skip(0xFFFE)}), "1"},
        {"a reference reads like a name", Elements({Reference(kTaxRate)}), "Tax Rate"},
        // The walk does not check that operators find their operands.
        {"an operator alone", Elements({Op(Add)}), ""},
        {"an operator short of an operand", Elements({Number("1"), Op(Add)}), "+1"},
        {"a function alone", Elements({Function(16, 3)}), ")"},
        {"two values never combined", Elements({Number("1"), Number("2")}), "12"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TextOf(c.elements), c.text) << c.description;
    }
}

TEST_F(ExpressionTest, DecidesTheQuotesOfTextPerLine) {
    // On a line without an operator a text gets one leading apostrophe and its content stays as it
    // is. With an operator it stands in double quotes and inner ones are doubled: the four
    // characters "hi" become eight, two quotes doubled plus the enclosing pair. The operator may
    // come after the texts it affects, as the IFN_SKIP behind b and c shows, so the decision needs
    // the whole line before its first text is written.
    const std::vector<TextCase> cases = {
        {"a line that is one text", Elements({Text("hello")}), "'hello"},
        {"no doubling without operators", Elements({Text("say \"hi\" 'x'")}), "'say \"hi\" 'x'"},
        {"one line each",
         Elements(
             {Text("a"), Op(EndOfLine), Text("b"), Number("1"), Op(Concatenate), Op(EndOfLine)}),
         "'a\n\"b\"&1\n"},
        {"double quotes doubled on a line with an operator",
         Elements({Text("\"hi\""), Text(""), Op(Concatenate)}), "\"\"\"hi\"\"\"&\"\""},
        {"a skip is an operator", Elements({Text("a"), IfnSkip(0)}), "\"a\""},
        {"a function without arguments is not",
         Elements({Text("a"), Op(EndOfLine), Function(8, 0), Op(EndOfLine), Text("b")}),
         "'a\n@NOW\n'b"},
        {"an operator on a later line only",
         Elements({Text("a"), Op(EndOfLine), Text("b"), Op(Parens)}), "'a\n(\"b\")"},
        {"an operator on the first line only",
         Elements({Text("a"), Op(Parens), Op(EndOfLine), Text("b"), Op(EndOfLine), Text("c")}),
         "(\"a\")\n'b\n'c"},
        {"an operator behind the texts of its line",
         Elements({Text("a"), Op(EndOfLine), Text("b"), Text("c"), Logical(1), IfnSkip(0),
                   Op(EndOfLine), Text("d")}),
         "'a\n\"b\"\"c\"Yes\n'd"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TextOf(c.elements), c.text) << c.description;
    }
}

TEST_F(ExpressionTest, PutsFieldNamesThatNeedItInApostrophes) {
    // Letters, digits, dots, underscores and inner spaces can stand bare. A leading digit, a
    // trailing space, an apostrophe, an accented byte in either position or an empty name calls
    // for apostrophes, and so do Yes and true, although they consist of letters alone. An
    // apostrophe inside the name is doubled.
    const std::vector<std::pair<Field, std::string>> cases = {
        {kAmount, "Amount"},
        {kTaxRate, "Tax Rate"},
        {kDotted, "A.B_C 1"},
        {kLeadingDigit, "'2nd'"},
        {kTrailingSpace, "'Total '"},
        {kYes, "'Yes'"},
        {kTrue, "'true'"},
        {kApostrophe, "'Owner''s Name'"},
        {kEmpty, "''"},
        {kAccentFirst, "'\xC9t\xE9'"},
        {kAccentLater, "'Caf\xE9'"},
    };
    for (const auto& [field, text] : cases) {
        EXPECT_EQ(TextOf(Elements({Name(field)})), text) << pFieldNamesF[field];
    }
}

// A name's written form is kept between texts only while the field-name
// table stays the same: a table read anew, of the same size or not, is
// spelled as it now reads.
TEST_F(ExpressionTest, SpellsANameAsTheTableNowHoldsIt) {
    // The same object code is used for the three texts, so a difference between them can come only
    // from the name table.
    const Bytes sum = Elements({Name(kAmount), Name(kTaxRate), Op(Add)});
    EXPECT_EQ(TextOf(sum), "Amount+Tax Rate");
    pFieldNamesF[kAmount] = "Owner's";
    pFieldNamesF[kTaxRate] = "Rate";
    // The version changes after the names and before the next text. Here the table keeps its size,
    // so the size alone could not reveal that the kept spellings are out of date.
    ++uFieldNamesVersionF;
    EXPECT_EQ(TextOf(sum), "'Owner''s'+Rate");
    // Leaves three entries, slot 0 and two fields, so the field count set below is 2. Rate
    // survives from the previous step and must still be written bare.
    pFieldNamesF.resize(kTaxRate + 1);
    pFieldNamesF[kAmount] = "Yes";
    u2NumberOfFieldsF = kTaxRate;
    ++uFieldNamesVersionF;
    EXPECT_EQ(TextOf(sum), "'Yes'+Rate");
}

// The limit is tested on both sides, 4095 digits fitting and 4096 failing. In the last case Parens
// is an operator, so the text also gets double quotes: 4093 + 2 quotes + 2 parentheses is 4097,
// while the quotes alone would have filled the text exactly.
TEST_F(ExpressionTest, HoldsAtMost4095CharactersOfText) {
    EXPECT_EQ(TextOf(Elements({Number(std::string(4095, '9'))})), std::string(4095, '9'));
    EXPECT_EQ(FailureOf(Elements({Number(std::string(4096, '9'))})), "Expression is too long");
    // Characters added by the reconstruction count like those of constants.
    EXPECT_EQ(FailureOf(Elements({Text(std::string(4093, 'x')), Op(Parens)})),
              "Expression is too long");
}

TEST_F(ExpressionTest, HoldsAtMost256PendingPrefixes) {
    Bytes negations;
    for (int i = 0; i < 256; ++i) negations.Append(Op(Negation));
    // Each negation applies to the value before it, so its minus sign must wait on the string
    // stack until the look-ahead from the 1 is done. 256 of them fill the stack and come out in
    // front of the digit.
    EXPECT_EQ(TextOf(Elements({Number("1"), negations})), std::string(256, '-') + "1");
    EXPECT_EQ(FailureOf(Elements({Number("1"), negations, Op(Negation)})), "String stack overflow");
}

TEST_F(ExpressionTest, RefusesANulInTheText) {
    // The length is given explicitly because a string made from the literal alone would end at the
    // NUL, and the case would test nothing.
    EXPECT_EQ(FailureOf(Elements({Text(std::string("a\0b", 3))})),
              "Problem building ASCII version of an expression");
    // An add-in name written as an operand brings its NUL along.
    EXPECT_EQ(FailureOf(Elements({Addin(std::string("F\0", 2), 0)})),
              "Problem building ASCII version of an expression");
}

TEST_F(ExpressionTest, RefusesInvalidOpcodes) {
    // Each opcode is tried as the first element, with no operand before it, and again behind an
    // operand and an operator, where a walk that starts at an earlier element meets it.
    for (unsigned opcode : {0U, 16U, 19U, 30U, 36U, 42U, 255U}) {
        EXPECT_EQ(FailureOf(Opcode(opcode)), "Invalid object code") << opcode;
        EXPECT_EQ(FailureOf(Elements({Number("1"), Op(Negation), Opcode(opcode)})),
                  "Invalid object code")
            << opcode;
    }
}

// An element must fit in the remaining bytes before its value is used: a NUMBER that announces 5
// characters with only 2 left is refused. Both fixed-size values and counted strings are cut, some
// as the first element and some behind a complete operand.
TEST_F(ExpressionTest, RefusesAnElementThatRunsPastTheEnd) {
    // The bytes themselves are the point: each last element is cut short.
    const std::vector<Bytes> truncated = {
        Elements({Number("1"), Opcode(24).U1(1)}),          // NAME without its high byte
        Elements({Opcode(23).U2(16)}),                      // FUNCTION without its count
        Elements({Opcode(26).U2(5).Raw("12")}),             // NUMBER shorter than its count
        Elements({Opcode(27).U1(1)}),                       // TEXT without a whole count
        Elements({Opcode(38).Str("MYFN")}),                 // ADDIN without its count
        Elements({Opcode(28)}),                             // LOGICAL without its value
        Elements({Opcode(39).U1(4)}),                       // EVENT without its high byte
        Elements({Number("1"), Op(Negation), Opcode(40)}),  // IFN_SKIP without its value
    };
    for (const Bytes& elements : truncated) {
        EXPECT_EQ(FailureOf(elements), "Invalid object code");
    }
    // A constant that ends exactly at the end is whole.
    EXPECT_EQ(TextOf(Elements({Opcode(26).U2(2).Raw("12")})), "12");
}

TEST_F(ExpressionTest, ChecksInTheOrderOfTheWalk) {
    Bytes negations;
    // One more than the string stack holds, so the look-ahead fails on the last negation if
    // nothing else stops the run first.
    for (int i = 0; i < 257; ++i) negations.Append(Op(Negation));
    // The look-ahead from the first operand overflows the string stack
    // before it reaches the bad opcode on the next line.
    EXPECT_EQ(FailureOf(Elements({Number("1"), negations, Op(EndOfLine), Opcode(16)})),
              "String stack overflow");
    EXPECT_EQ(FailureOf(Elements({Number("1"), Opcode(16), negations})), "Invalid object code");
    // The quote flag of the first line walks all of it before any text is
    // written: a bad opcode anywhere on the line comes first.
    EXPECT_EQ(FailureOf(Elements({Text(std::string("a\0", 2)), Opcode(30)})),
              "Invalid object code");
    // Unlike the first case there is no end of line before the bad opcode. The walk for the quote
    // flag therefore reaches it, and that walk puts nothing on the string stack, so the 257
    // negations do no harm before the opcode is found.
    EXPECT_EQ(FailureOf(Elements({Number("1"), negations, Opcode(16)})), "Invalid object code");
    // The number is one character over the limit, but the bad opcode is on its own line and is
    // found before the number is written.
    EXPECT_EQ(FailureOf(Elements({Number(std::string(4096, '1')), Op(Add), Opcode(30)})),
              "Invalid object code");
    // An operand whose value an operator takes as its second one ends the
    // look-ahead there: its text is written before the walk reaches the bad
    // opcode on the next line.
    EXPECT_EQ(
        FailureOf(Elements({Number(std::string(4096, '1')), Op(Add), Op(EndOfLine), Opcode(30)})),
        "Expression is too long");
}

// Several walks pass over the same function element while one text is built, yet it must add one
// to the tally. Tallies add up over texts: function 20 occurs once in each of three texts, with
// and without arguments, which gives 3. Functions 1 and 16 are in regular use and 200 lies above
// the table, so none of them is reported.
TEST_F(ExpressionTest, CountsEachFunctionOncePerReconstruction) {
    TextOf(Elements({Number("1"), Number("2"), Function(20, 2)}));
    TextOf(Elements({Number("1"), Number("2"), Function(20, 2)}));
    TextOf(Elements({Function(20, 0)}));
    TextOf(Elements({Number("2"), Function(22, 1), Function(1, 1)}));
    TextOf(Elements({Function(200, 0), Function(16, 0), Function(16, 0), Op(Add)}));
    // Only the usage report may be compared, so anything written while the texts were built is
    // discarded first.
    output_.clear();
    CheckFunctionUsage();
    EXPECT_EQ(output_,
              "Warning:  Unrecognized function @FUNCTION20() used 3 times\n"
              "Warning:  Unrecognized function @FUNCTION22() used 1 time\n");
    // The report itself does not have to clear the tallies; after this explicit reset the second
    // report must be empty.
    ResetFunctionUsage();
    output_.clear();
    CheckFunctionUsage();
    EXPECT_EQ(output_, "");
}

// The second argument matters only where the name is made from the number: 20 and 161 get their
// parenthesis when it is 1, and 153 and 65535 go without when it is 0. A regular name keeps its
// table form, so @INT( has its parenthesis even with 0 and @NOW has none even with 1.
TEST(FunctionTableTest, NamesFunctionsByIdentifier) {
    EXPECT_EQ(szFunctionIdToName(1, 1), "@INT(");
    EXPECT_EQ(szFunctionIdToName(1, 0), "@INT(");
    EXPECT_EQ(szFunctionIdToName(8, 1), "@NOW");
    EXPECT_EQ(szFunctionIdToName(160, 0), "@SETTITLE(");
    EXPECT_EQ(szFunctionIdToName(153, 0), "@FUNCTION153");
    EXPECT_EQ(szFunctionIdToName(20, 1), "@FUNCTION20(");
    EXPECT_EQ(szFunctionIdToName(161, 1), "@FUNCTION161(");
    EXPECT_EQ(szFunctionIdToName(65535, 0), "@FUNCTION65535");
}

TEST(FunctionTableTest, KnowsTheLengthOfEveryNameWithoutBuildingIt) {
    // The counter is wider than the 16-bit identifier because a U2 would wrap from 65535 to 0 and
    // the loop would not end.
    for (unsigned id = 0; id <= 0xFFFF; ++id) {
        for (BOOL bParen : {0, 1}) {
            U2 u2Id = static_cast<U2>(id);
            // An assertion that stops the test is used here, since one wrong rule could otherwise
            // report a failure for each of the 131072 combinations.
            ASSERT_EQ(uFunctionNameLength(u2Id, bParen), szFunctionIdToName(u2Id, bParen).size())
                << id << " " << bParen;
            const char* szCurrent = szCurrentFunctionName(u2Id);
            // A null pointer means there is no ready name for the identifier. Where there is one,
            // it must equal the built name for both values of bParen.
            if (szCurrent != nullptr) {
                ASSERT_EQ(szFunctionIdToName(u2Id, bParen), szCurrent);
            }
        }
    }
}

TEST(FunctionTableTest, MarksTheObsoleteIdentifiers) {
    std::vector<unsigned> obsolete;
    unsigned withoutArguments = 0;
    // Starts at 1 because entry 0 has no name, as the last check of this test confirms.
    for (unsigned id = 1; id < NUMBER_OF_FUNCTIONS; ++id) {
        const FunctionInfo& info = pFunctionInfoF[id];
        // Must stop the test on a null name, since the strings built from it below require a valid
        // pointer.
        ASSERT_NE(info.szFnName, nullptr) << id;
        if (info.iObsoleteFlag) {
            obsolete.push_back(id);
            EXPECT_EQ(std::string(info.szFnName), "@FUNCTION" + std::to_string(id) + "(");
        }
        // A table name without an opening parenthesis belongs to a function written without
        // arguments, such as @NOW.
        if (std::string(info.szFnName).back() != '(') ++withoutArguments;
    }
    // Fourteen identifiers: 20, the run from 22 to 33, and 153. Identifier 21 is not among them,
    // so the marks do not form one unbroken range.
    EXPECT_EQ(obsolete,
              (std::vector<unsigned>{20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 153}));
    EXPECT_EQ(withoutArguments, 18U);
    EXPECT_EQ(pFunctionInfoF[0].szFnName, nullptr);
}

TEST(FunctionTableTest, NamesEvents) {
    // The Ctrl events use the character codes of the capital letters, 65 for A to 90 for Z, so 77
    // gives Ctrl+M. The values 64 and 91 lie just outside that range, as 6 does after the last of
    // the low-numbered names.
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "Open"},
        {4, "Click"},
        {5, "Change"},
        {6, "<Unrecognized event>"},
        {64, "<Unrecognized event>"},
        {65, "Ctrl+A"},
        {77, "Ctrl+M"},
        {90, "Ctrl+Z"},
        {91, "<Unrecognized event>"},
        {65535, "<Unrecognized event>"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(szEventIdToString(id), name) << id;
}

}  // namespace
}  // namespace zrn
