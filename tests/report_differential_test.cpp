// Whole reports of files that hold one generated expression against reports
// spliced from the reference: the expression stands in a tree node's
// condition or conclusion, an extended link's filter or a virtual field, with
// its elements at every place around the end of the read block, and each
// file is read plain, with -d, -o, -a and -k. Everything of the report but
// the expression's part comes from two anchors of the same length and place
// (one accepted, one repaired at its first element); the expression's part
// (its text line, its listing, the message it stops with, the warnings of
// the functions it uses) comes from the reference text and listing. So the
// report, its exit status and the repaired copy must match byte for byte,
// listing included, whatever fast path the analyser takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/code_generator.h"
#include "tests/support/expression_outcome.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/reference_expression.h"
#include "tests/support/run_harness.h"
#include "vedavad/run.h"

namespace zrn {
namespace {

constexpr long kBlockEnd = 65536;  // the first read of the file

enum class Site { kCondition, kConclusion, kFilter, kVirtualField };
constexpr Site kSites[] = {Site::kCondition, Site::kConclusion, Site::kFilter, Site::kVirtualField};

const char* SiteName(Site site) {
    static constexpr const char* kNames[] = {"condition", "conclusion", "filter", "virtual field"};
    return kNames[static_cast<int>(site)];
}

// The option sets, and what the expression's part holds in each: its text
// line (the categories of expression texts) and its listing.
struct OptionSet {
    const char* szOptions;
    bool bTextLine;
    bool bListing;
    bool bLinksOnly = false;
};
constexpr OptionSet kOptionSets[] = {
    {"", false, false}, {"-d", true, false},      {"-o", true, true},
    {"-a", true, true}, {"-k", true, true, true},
};

bool IsTree(Site site) {
    return site == Site::kCondition || site == Site::kConclusion;
}

// The record that holds the expression, and where its elements start in
// the record's body.
struct SiteRecord {
    unsigned uType;
    Bytes body;
    std::size_t uElements;
};

SiteRecord RecordAt(Site site, const Bytes& code) {
    const Bytes other = Elements({Name(1), Number("2"), Op(Add)});
    switch (site) {
        case Site::kCondition:
        case Site::kConclusion: {
            // One conclusion under a branch on field 2 (children are stored
            // before their parent), so that the readable tree shows both the
            // condition and the conclusion.
            const bool bCondition = site == Site::kCondition;
            Bytes body = OwnedTree(1, Tree({ConclusionNode(0, Code(bCondition ? code : other),
                                                           Code(bCondition ? other : code)),
                                            BranchNode(kHasChild, Code({}), 2)}));
            const std::size_t uBranchAndEnd = 1 + 2 + 2 + 1;
            const std::size_t uAfter = uBranchAndEnd + (bCondition ? 2 + other.size() : 0);
            return {kFieldTree, body, body.size() - uAfter - code.size()};
        }
        case Site::kFilter: {
            ExtendedLink link;
            link.linkName = "Orders";
            link.tableName = "ORDERS.DBF";
            link.mappings = {{"QTY", 1, 2, 3}};
            link.filters = {{"Open", 1, 0, code}};
            Bytes body = ExtendedLinkBody(link);
            return {kLinkInformation, body, body.size() - 3 - code.size()};
        }
        case Site::kVirtualField: {
            ExtendedLink link;
            link.linkName = "Orders";
            link.tableName = "ORDERS.DBF";
            link.virtualFields = {{"Net", 0, code, 4}};
            Bytes body = ExtendedLinkBody(link);
            return {kLinkInformation, body, body.size() - 2 - code.size()};
        }
    }
    return {};
}

std::vector<std::string> FileFieldNames() {
    const std::vector<std::string>& names = ExpressionFieldNames();
    return {names.begin() + 1, names.end()};
}

// A file whose expression at the site has its first element iBefore bytes
// in front of the end of the read block (behind it when negative); a help
// record follows the expression's record.
ByteVector SiteFile(Site site, const Bytes& code, long iBefore) {
    const SiteRecord record = RecordAt(site, code);
    ZrnBuilder file = StandardFile(FileFieldNames());
    constexpr long kRecordHeader = 6;
    FillWithHelpTo(file, static_cast<std::size_t>(kBlockEnd - iBefore - kRecordHeader -
                                                  static_cast<long>(record.uElements)));
    file.Record(record.uType, record.body);
    file.Record(kFieldHelp, FieldHelpBody(2, "after"));
    return file.End().Build();
}

// An accepted expression of a given length whose text is a run of
// backquotes, which nothing else in these reports holds: a number of them,
// then as many empty numbers as keep the run within a thousand.
std::size_t EmptyNumbersOfMarked(std::size_t uLength) {
    return uLength - 3 > 1000 ? (uLength - 3 - 1000 + 2) / 3 : 0;
}
std::string MarkerOf(std::size_t uLength) {
    return std::string(uLength - 3 - 3 * EmptyNumbersOfMarked(uLength), '`');
}
Bytes MarkedCode(std::size_t uLength) {
    Bytes code = Number(MarkerOf(uLength));
    for (std::size_t i = 0; i < EmptyNumbersOfMarked(uLength); ++i) code.Append(Number(""));
    return code;
}

// An expression of a given length that is repaired at its first element.
Bytes RepairedCode(std::size_t uLength) {
    Bytes code = Name(0);
    const std::size_t uRest = uLength - 3;
    if (uRest == 1) code.Append(Otherwise());
    if (uRest == 2) code.Append(Logical(0));
    if (uRest >= 3) code.Append(Number(std::string(uRest - 3, '1')));
    return code;
}

constexpr std::size_t kShortestMarked = 4;
const std::string kBadFieldMessage = "Invalid FieldId -- 0";
const std::string kRepairStart = "\nFixing Problems in file";
const std::string kCompletionLine = "\nVEDAvad complete - No errors found\n";

// What one run of the analyser leaves: its exit status, its report and the
// repaired copy, if any.
struct WholeRun {
    int iStatus = 0;
    std::string report;
    bool bCopy = false;
    ByteVector copy;

    bool operator==(const WholeRun&) const = default;
};

// The warnings of the obsolete functions used, as the end of a complete
// scan gives them: identifiers 20, 22 to 33 and 153, named "@FUNCTIONn(".
std::string UsageWarnings(const std::vector<long long>& usage) {
    std::string sWarnings;
    for (std::size_t id = 1; id <= 160 && id < usage.size(); ++id) {
        const bool bObsolete = id == 20 || (id >= 22 && id <= 33) || id == 153;
        if (!bObsolete || usage[id] <= 0) continue;
        sWarnings += "Warning:  Unrecognized function @FUNCTION" + std::to_string(id) + "() used " +
                     std::to_string(usage[id]) + " time" + (usage[id] > 1 ? "s" : "") + "\n";
    }
    return sWarnings;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Runs in a folder of its own, so that the reference's scene and the whole
// runs keep their files apart.
class InFolder {
  public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

class ReportDifferentialTest : public AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        InFolder reference("reference");
        scene_ = std::make_unique<ExpressionScene>();
    }
    void TearDown() override {
        scene_.reset();
        ResetRunState();
        AnalyserTest::TearDown();
    }

    WholeRun Whole(const ByteVector& file, const std::string& options) {
        RunResult result = RunFile(file, options);
        WholeRun run;
        run.iStatus = result.status;
        run.report = std::move(result.output);
        run.bCopy = std::filesystem::exists("fixed1.zrn");
        if (run.bCopy) run.copy = ReadFile("fixed1.zrn");
        for (const std::string& name : DirectoryEntries()) {
            if (name != "app.zrn" && name != "reference") std::filesystem::remove(name);
        }
        return run;
    }

    template <typename Rebuild>
    ExpressionOutcome Reference(Rebuild rebuild, const Bytes& code) {
        InFolder reference("reference");
        return scene_->Run(rebuild, code.data());
    }

    // The report the reference gives the file of code at the site and
    // place under the option set.
    WholeRun Expected(Site site, const Bytes& code, long iBefore, const OptionSet& set) {
        const std::size_t uLength = code.size();
        const Bytes marked = MarkedCode(uLength);
        const WholeRun accepted = Whole(SiteFile(site, marked, iBefore), set.szOptions);
        const WholeRun repaired =
            Whole(SiteFile(site, RepairedCode(uLength), iBefore), set.szOptions);
        // The anchors are what they are meant to be: the accepted one reaches
        // the end, the repaired one is repaired at the expression, unless the
        // option set does not read the site (links only: no trees).
        EXPECT_EQ(accepted.iStatus, 0) << SiteName(site);
        EXPECT_NE(accepted.report.find(kCompletionLine), std::string::npos) << accepted.report;
        const bool bSiteRead = !(set.bLinksOnly && IsTree(site));
        const std::size_t uPart = repaired.report.find(kBadFieldMessage);
        EXPECT_EQ(uPart != std::string::npos, bSiteRead) << repaired.report;
        // A site that is not read: the file's report is the accepted
        // anchor's, whatever the expression.
        if (!bSiteRead || uPart == std::string::npos) {
            ++endings_["not read"];
            return accepted;
        }
        const std::string sBefore = repaired.report.substr(0, uPart);
        const std::string sRepairTail = repaired.report.substr(uPart + kBadFieldMessage.size());
        EXPECT_TRUE(accepted.report.starts_with(sBefore)) << SiteName(site);
        EXPECT_TRUE(sRepairTail.starts_with(kRepairStart));

        // The accepted anchor: its text line, its listing, then the rest.
        const std::string sMarker = MarkerOf(uLength);
        std::size_t uRest = uPart;
        std::string sLineStart, sLineEnd;
        if (set.bTextLine) {
            const std::size_t uMarker = accepted.report.find(sMarker, uPart);
            const std::size_t uLineEnd = accepted.report.find('\n', uMarker);
            EXPECT_NE(uLineEnd, std::string::npos);
            sLineStart = accepted.report.substr(uPart, uMarker - uPart);
            sLineEnd = accepted.report.substr(uMarker + sMarker.size(),
                                              uLineEnd + 1 - uMarker - sMarker.size());
            uRest = uLineEnd + 1;
        }
        if (set.bListing) {
            const ExpressionOutcome listing = Reference(Listed, marked);
            EXPECT_EQ(accepted.report.compare(uRest, listing.output.size(), listing.output), 0)
                << "the accepted anchor's listing";
            uRest += listing.output.size();
        }
        std::string sAcceptedTail = accepted.report.substr(uRest);

        const ExpressionOutcome text = Reference(ReferenceExpressionText, code);
        WholeRun expected;
        expected.report = sBefore;
        auto stopped = [&](const ExpressionOutcome& outcome, const char* szWhere) {
            ++endings_[std::string(outcome.ending == Ending::kExit ? "exit in " : "restart in ") +
                       szWhere];
            if (outcome.ending == Ending::kExit) {
                expected.report += outcome.output;
                expected.iStatus = outcome.iStatus;
                return;
            }
            expected.report += outcome.output.substr(0, outcome.output.find(kRepairStart));
            expected.report += sRepairTail;
            expected.iStatus = repaired.iStatus;
            expected.bCopy = repaired.bCopy;
            expected.copy = repaired.copy;
        };
        if (text.ending != Ending::kText) {
            stopped(text, "the text");
            return expected;
        }
        if (set.bTextLine) expected.report += sLineStart + text.text + sLineEnd;
        if (set.bListing) {
            const ExpressionOutcome listing = Reference(Listed, code);
            if (listing.ending != Ending::kText) {
                stopped(listing, "the listing");
                return expected;
            }
            expected.report += listing.output;
        }
        ReplaceAll(sAcceptedTail, sMarker, text.text);
        const std::size_t uCompletion = sAcceptedTail.find(kCompletionLine);
        EXPECT_NE(uCompletion, std::string::npos);
        sAcceptedTail.insert(uCompletion + kCompletionLine.size(), UsageWarnings(text.usage));
        expected.report += sAcceptedTail;
        expected.iStatus = accepted.iStatus;
        ++endings_["accepted"];
        return expected;
    }

    static std::string Listed(const U1* pCode, U2 u2Length) {
        ReferenceListing(pCode, u2Length);
        return std::string();
    }

    // The file of code at the site and place, in every option set.
    void Compare(const Bytes& code, Site site, long iBefore) {
        if (code.size() < kShortestMarked) return;
        for (const OptionSet& set : kOptionSets) {
            const WholeRun expected = Expected(site, code, iBefore, set);
            const WholeRun actual = Whole(SiteFile(site, code, iBefore), set.szOptions);
            ++compared_;
            if (actual == expected) continue;
            ++differences_;
            if (differences_ > 5) continue;
            ADD_FAILURE() << "code " << OneLine(std::string(code.data().begin(), code.data().end()))
                          << " in a " << SiteName(site) << ", " << iBefore
                          << " bytes before the block's end, options '" << set.szOptions
                          << "'\nstatus " << actual.iStatus << " expected " << expected.iStatus
                          << "\nreport:\n"
                          << Tail(actual.report, expected.report) << "\nexpected:\n"
                          << Tail(expected.report, actual.report);
        }
    }

    // A case at a place of its own among the sites and the places around
    // the block's end: every element of it straddles that end in its turn.
    void CompareSomewhere(const Bytes& code) {
        const std::size_t n = cases_++;
        const long iSpan = static_cast<long>(code.size()) + 8;
        Compare(code, kSites[n % std::size(kSites)],
                static_cast<long>((n * 37) % static_cast<std::size_t>(iSpan)) - 4);
    }

    // Where two reports part, and a little before.
    static std::string Tail(const std::string& report, const std::string& other) {
        std::size_t at = 0;
        while (at < report.size() && at < other.size() && report[at] == other[at]) ++at;
        const std::size_t from = at > 300 ? at - 300 : 0;
        return report.substr(from, 700);
    }

    // Every way to end that the cases were meant to reach, reached.
    void ExpectEndingsSeen(const std::vector<std::string>& expected) {
        for (const std::string& ending : expected) {
            EXPECT_GT(endings_[ending], 0) << "never ended in: " << ending;
        }
    }

    std::unique_ptr<ExpressionScene> scene_;
    std::map<std::string, int> endings_;
    std::size_t cases_ = 0;
    int compared_ = 0;
    int differences_ = 0;
};

// The listing checks a function before it writes any byte of its line: a
// function whose identifier is 0 is repaired with its message at the start
// of a line of its own, whether the text reaches it or not, in every site.
TEST_F(ReportDifferentialTest, AFunctionIsCheckedBeforeItsListingLine) {
    const Bytes cases[] = {
        Elements({Function(0, 1)}),
        Elements({Function(0, 2), Number("1")}),
        Elements({Number("1"), Function(0, 1)}),
        Elements({Function(0, 0)}),
        Elements({Name(1), Op(Add), Function(0, 3), Op(EndOfLine)}),
        Elements({Number("1"), Op(EndOfLine), Function(0, 1)}),
    };
    for (const Bytes& code : cases) {
        for (Site site : kSites) {
            for (long iBefore = -2; iBefore <= static_cast<long>(code.size()) + 2; ++iBefore) {
                Compare(code, site, iBefore);
            }
        }
    }
    EXPECT_EQ(differences_, 0) << "of " << compared_;
    ExpectEndingsSeen({"accepted", "restart in the text", "restart in the listing", "not read"});
}

// A function of identifier 0 that no operand reaches, under -o and -a: the message alone on its
// line, then the repair.
TEST_F(ReportDifferentialTest, AnInvalidFunctionOfTheListingStandsAtTheStartOfItsLine) {
    const ByteVector file = SiteFile(Site::kConclusion, Elements({Function(0, 1)}), 100);
    for (const char* szOptions : {"-o", "-a"}) {
        const WholeRun run = Whole(file, szOptions);
        const std::vector<std::string> lines = Lines(run.report);
        const auto it = std::find(lines.begin(), lines.end(), "        Conclusion: :):");
        ASSERT_NE(it, lines.end()) << run.report;
        ASSERT_GE(lines.end() - it, 3);
        EXPECT_EQ(it[1], "Invalid Function Id -- 0") << szOptions;
        EXPECT_EQ(it[2], "Fixing Problems in file app.zrn ") << szOptions;
        EXPECT_EQ(run.iStatus, 0);
        EXPECT_TRUE(run.bCopy);
    }
    // Plain, the text is all there is, and it is sound.
    EXPECT_EQ(Whole(file, "").iStatus, 0);
}

TEST_F(ReportDifferentialTest, WellFormedExpressions) {
    CodeGenerator generator(20240611);
    for (int i = 0; i < 400; ++i) {
        generator.set_bad_ids_percent(i % 3 == 0 ? 10 : 0);
        generator.set_nul_percent(i % 7 == 0 ? 5 : 0);
        CompareSomewhere(Elements(generator.Expression()));
    }
    EXPECT_EQ(differences_, 0) << "of " << compared_;
    ExpectEndingsSeen({"accepted", "restart in the text", "exit in the text"});
}

TEST_F(ReportDifferentialTest, MalformedObjectCode) {
    CodeGenerator generator(77);
    generator.set_bad_ids_percent(5);
    for (int i = 0; i < 250; ++i) {
        CompareSomewhere(generator.Damaged(generator.Expression()));
        CompareSomewhere(generator.RandomBytes());
    }
    EXPECT_EQ(differences_, 0) << "of " << compared_;
    ExpectEndingsSeen(
        {"accepted", "restart in the text", "restart in the listing", "exit in the text"});
}

TEST_F(ReportDifferentialTest, LinesThatEndInDamage) {
    CodeGenerator generator(4095);
    generator.set_bad_ids_percent(30);
    for (int i = 0; i < 400; ++i) CompareSomewhere(generator.LineEndingInDamage());
    EXPECT_EQ(differences_, 0) << "of " << compared_;
    ExpectEndingsSeen({"restart in the text", "exit in the text"});
}

// Cut short at every byte: the element cut short straddles the block's end.
TEST_F(ReportDifferentialTest, EveryCutOfAnExpression) {
    CodeGenerator generator(5);
    for (int i = 0; i < 6; ++i) {
        const ByteVector bytes = Elements(generator.Expression()).data();
        for (std::size_t size = 0; size <= bytes.size(); ++size) {
            CompareSomewhere(
                Bytes().Raw(std::string(bytes.begin(), bytes.begin() + static_cast<long>(size))));
        }
    }
    EXPECT_EQ(differences_, 0) << "of " << compared_;
    ExpectEndingsSeen({"accepted", "exit in the text"});
}

// Texts at and either side of the most an expression can hold, and object
// code either side of the length of the short pass, passing and failing.
TEST_F(ReportDifferentialTest, AtTheLimitsOfTheTextAndTheShortPass) {
    for (std::size_t n : {4094U, 4095U, 4096U}) {
        CompareSomewhere(Elements({Number(std::string(n, '9'))}));
        CompareSomewhere(Elements({Text(std::string(n - 2, 'x')), Op(Parens)}));
        CompareSomewhere(Elements({Number(std::string(n - 10, '1')), Function(20, 1)}));
    }
    const std::vector<Bytes> rests[] = {
        {Name(1), Op(Add), Op(Negation)},  {Name(1), Op(Add), Skip(7)}, {Name(1), Op(Add), Op(Add)},
        {Name(99), Op(Add), Op(Negation)}, {Function(0, 0), Op(Add)},   {Name(1), Function(0, 3)},
        {Function(153, 0), Op(Add)},
    };
    for (std::size_t uBytes : {255U, 256U, 257U}) {
        for (const std::vector<Bytes>& rest : rests) {
            const Bytes tail = Elements(rest);
            const Bytes code =
                Bytes(Number(std::string(uBytes - 3 - tail.size(), '1'))).Append(tail);
            ASSERT_EQ(code.size(), uBytes);
            for (Site site : kSites) Compare(code, site, static_cast<long>(uBytes) / 2);
            const ByteVector& bytes = code.data();
            CompareSomewhere(Bytes().Raw(std::string(bytes.begin(), bytes.end() - 1)));
        }
    }
    EXPECT_EQ(differences_, 0) << "of " << compared_;
    ExpectEndingsSeen(
        {"accepted", "restart in the text", "restart in the listing", "exit in the text"});
}

}  // namespace
}  // namespace zrn
