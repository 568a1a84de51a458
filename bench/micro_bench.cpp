// Micro-benchmarks of the hot paths: element reads, Print with its category
// off and on, the lines of a record dump, the byte dump, a whole plain check
// of a small file, the expression text of the largest object code on a
// typical shape and on the worst one, its check without text and the element
// decoder alone; and of two
// hostile files: one pass of the repair per bad record, and the object code
// whose text takes the longest walk; and the readable form of a deep tree.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "rp2a/rp2a.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/reference_expression.h"
#include "tests/support/zrn_builder.h"
#include "vedavad/bytedump.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/objcode.h"
#include "vedavad/options.h"
#include "vedavad/output.h"
#include "vedavad/run.h"

namespace {

std::string TempFile(const zrn::ByteVector& bytes) {
    char templ[] = "/tmp/vedavad-bench-XXXXXX";
    int fd = ::mkstemp(templ);
    ::close(fd);
    zrn::WriteFile(templ, bytes);
    return templ;
}

void BM_ElementReads(benchmark::State& state) {
    zrn::Bytes bytes;
    for (int i = 0; i < 1 << 16; ++i) bytes.U1(1).U2(2).U4(3);
    std::string path = TempFile(bytes.data());
    for (auto _ : state) {
        OpenReadFile(path);
        for (int i = 0; i < 1 << 16; ++i) {
            benchmark::DoNotOptimize(U1IN());
            benchmark::DoNotOptimize(U2IN());
            benchmark::DoNotOptimize(U4IN());
        }
    }
    CloseReadFile();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    ::unlink(path.c_str());
}
BENCHMARK(BM_ElementReads);

// Strings that are only checked, as the plain check reads most of them:
// their lengths and bytes in place, short ones and a few long ones.
void BM_CheckedStrings(benchmark::State& state) {
    zrn::Bytes bytes;
    constexpr int kStrings = 1 << 14;
    for (int i = 0; i < kStrings; ++i) {
        bytes.Str(std::string(i % 64 == 0 ? 40 : i % 13, 'a' + i % 26));
    }
    std::string path = TempFile(bytes.data());
    for (auto _ : state) {
        OpenReadFile(path);
        for (int i = 0; i < kStrings; ++i) CountedSVINCheck();
        benchmark::DoNotOptimize(ReadFileTell());
    }
    CloseReadFile();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    ::unlink(path.c_str());
}
BENCHMARK(BM_CheckedStrings);

void BM_PrintCategoryOff(benchmark::State& state) {
    ResetOptions();
    std::string sink;
    OutputToString(&sink);
    for (auto _ : state) {
        Print("aphdl", "    x Loc:  %u\n", 12U);
        Print("ad", "    Text:  :%s:\n", "some text");
    }
    OutputToDescriptor(1);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_PrintCategoryOff);

void BM_PrintCategoryOn(benchmark::State& state) {
    ResetOptions();
    bOptSmallA = 1;
    SettleCategories();
    OutputToDescriptor(::open("/dev/null", O_WRONLY));
    for (auto _ : state) {
        Print("ad", "    x Loc:  %u\n", 12U);
        Print("ad", "    Text:  :%s:\n", "some text");
        Print("ad", "        Table Field Name:  :QTY\n");
    }
    FlushOutput();
    OutputToDescriptor(1);
    ResetOptions();
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_PrintCategoryOn);

// The lines of a record dump as the readers write them: a field id with its
// name, a record length, a colour line of four numbers, a file's text.
void BM_PrintRecordLines(benchmark::State& state) {
    ResetOptions();
    bOptSmallA = 1;
    SettleCategories();
    OutputToDescriptor(::open("/dev/null", O_WRONLY));
    const std::string sText = "Customer name and address";
    unsigned uId = 0;
    for (auto _ : state) {
        ++uId;
        Print("ad", "    FieldId:  %u :%s:\n", uId & 0xFFFF, "QTY");
        Print("al", "    RecordLength:  %lu\n", static_cast<unsigned long>(uId));
        Print("ad", "    Color %2d: Red = %3u; Green = %3u; Blue = %3u\n",
              static_cast<int>(uId & 15), uId & 255, 128U, 7U);
        Print("ad", "        Text:  :%s:\n", sText);
    }
    FlushOutput();
    OutputToDescriptor(1);
    ResetOptions();
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_PrintRecordLines);

// The byte dump of a file of 1 MiB of every byte value.
void BM_ByteDump(benchmark::State& state) {
    zrn::Bytes bytes;
    for (int i = 0; i < 1 << 20; ++i) bytes.U1(static_cast<U1>(i * 7));
    std::string path = TempFile(bytes.data());
    ResetOptions();
    bOptSmallB = 1;
    SettleCategories();
    OutputToDescriptor(::open("/dev/null", O_WRONLY));
    for (auto _ : state) {
        OpenReadFile(path);
        PrintBinary();
        CloseReadFile();
    }
    FlushOutput();
    OutputToDescriptor(1);
    ResetOptions();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    ::unlink(path.c_str());
}
BENCHMARK(BM_ByteDump);

void BM_PlainCheckOfNames(benchmark::State& state) {
    std::vector<std::string> names(5000, "A field name of some length");
    std::string path = TempFile(zrn::StandardFile(names).End().Build());
    std::string output;
    for (auto _ : state) RunVedavadCaptured({"vedavad", path}, &output);
    ::unlink(path.c_str());
}
BENCHMARK(BM_PlainCheckOfNames);

// Object code of about 32 KB whose whole text fits the 4095 characters: 3277
// empty NUMBER operands added up, each addition followed by an IFN_SKIP and a
// SKIP (which write nothing). The text is the 3276 plus signs.
constexpr unsigned kOperands = 3277;

void AddWithSkips(zrn::Bytes& code) {
    code.Append(zrn::Op(zrn::Add)).Append(zrn::IfnSkip(0)).Append(zrn::Skip(0));
}

// The worst case: nested to the right, 1+(2+(3+...)), so that every operand's
// value is taken by an addition near the end of the object code.
zrn::Bytes RightNestedSum() {
    zrn::Bytes code;
    for (unsigned i = 0; i < kOperands; ++i) code.Append(zrn::Number(""));
    for (unsigned i = 1; i < kOperands; ++i) AddWithSkips(code);
    return code;
}

// A typical shape with the same elements and the same text: the additions
// nested as a balanced tree.
void BalancedSum(unsigned uOperands, zrn::Bytes& code) {
    if (uOperands == 1) {
        code.Append(zrn::Number(""));
        return;
    }
    BalancedSum(uOperands / 2, code);
    BalancedSum(uOperands - uOperands / 2, code);
    AddWithSkips(code);
}

zrn::Bytes BalancedSum() {
    zrn::Bytes code;
    BalancedSum(kOperands, code);
    return code;
}

template <std::string (*Rebuild)(const U1*, U2)>
void RunExpressionText(benchmark::State& state, const zrn::Bytes& code) {
    const std::string expected(kOperands - 1, '+');
    const U1* pCode = code.data().data();
    const U2 u2Length = static_cast<U2>(code.size());
    if (Rebuild(pCode, u2Length) != expected) state.SkipWithError("unexpected text");
    for (auto _ : state) benchmark::DoNotOptimize(Rebuild(pCode, u2Length));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(code.size()));
    state.counters["code_bytes"] = static_cast<double>(code.size());
}

void BM_ExpressionTextTypical(benchmark::State& state) {
    RunExpressionText<ExpressionText>(state, BalancedSum());
}
BENCHMARK(BM_ExpressionTextTypical);

void BM_ExpressionTextWorstCase(benchmark::State& state) {
    RunExpressionText<ExpressionText>(state, RightNestedSum());
}
BENCHMARK(BM_ExpressionTextWorstCase);

// The check without the text, as a plain check runs it, on both shapes and
// on a condition of the usual size (a field compared with a number).
void RunCheckExpression(benchmark::State& state, const zrn::Bytes& code) {
    const U1* pCode = code.data().data();
    const U2 u2Length = static_cast<U2>(code.size());
    if (!bCheckedWithoutText(pCode, u2Length)) state.SkipWithError("not checked without text");
    for (auto _ : state) {
        CheckExpression(pCode, u2Length);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(code.size()));
    state.SetItemsProcessed(state.iterations());
}

void BM_CheckExpressionTypical(benchmark::State& state) {
    RunCheckExpression(state, BalancedSum());
}
BENCHMARK(BM_CheckExpressionTypical);

void BM_CheckExpressionWorstCase(benchmark::State& state) {
    RunCheckExpression(state, RightNestedSum());
}
BENCHMARK(BM_CheckExpressionWorstCase);

void BM_CheckShortCondition(benchmark::State& state) {
    pFieldNamesF = {"", "Amount"};
    u2NumberOfFieldsF = 1;
    ++uFieldNamesVersionF;
    RunCheckExpression(state,
                       zrn::Elements({zrn::Name(1), zrn::Number("100"), zrn::Op(zrn::Greater)}));
    ResetNames();
}
BENCHMARK(BM_CheckShortCondition);

// A condition with a text constant and a call: a field compared with a text,
// inside @IF.
void BM_CheckTextCondition(benchmark::State& state) {
    pFieldNamesF = {"", "Amount"};
    u2NumberOfFieldsF = 1;
    ++uFieldNamesVersionF;
    RunCheckExpression(state, zrn::Elements({zrn::Name(1), zrn::Text("some text of a line"),
                                             zrn::Op(zrn::Equal), zrn::Function(47, 1)}));
    ResetNames();
}
BENCHMARK(BM_CheckTextCondition);

// The element decoder alone, walking the largest object code.
void BM_DecodeElements(benchmark::State& state) {
    const zrn::Bytes code = BalancedSum();
    const U1* pCode = code.data().data();
    const U2 u2Length = static_cast<U2>(code.size());
    std::int64_t iElements = 0;
    for (auto _ : state) {
        unsigned uOperands = 0;
        for (unsigned uPointer = 0; uPointer < u2Length; ++iElements) {
            const Element element = DecodeElement(pCode, u2Length, uPointer);
            uOperands += element.bIsOperand;
            uPointer += element.u2Size;
        }
        benchmark::DoNotOptimize(uOperands);
    }
    state.SetItemsProcessed(iElements);
}
BENCHMARK(BM_DecodeElements);

// The plain look-ahead from every operand on the same two shapes, for
// comparison.
void BM_ReferenceExpressionTextTypical(benchmark::State& state) {
    RunExpressionText<zrn::ReferenceExpressionText>(state, BalancedSum());
}
BENCHMARK(BM_ReferenceExpressionTextTypical);

void BM_ReferenceExpressionTextWorstCase(benchmark::State& state) {
    RunExpressionText<zrn::ReferenceExpressionText>(state, RightNestedSum());
}
BENCHMARK(BM_ReferenceExpressionTextWorstCase)->Unit(benchmark::kMillisecond);
// A private working directory for the copies the repair writes; removed
// with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        char templ[] = "/tmp/vedavad-bench-XXXXXX";
        path_ = ::mkdtemp(templ);
        std::filesystem::current_path(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// A file with state.range(0) bad records in a row in front of its sound
// records: every bad record costs one pass, which copies the file without it
// and scans the copy again from the start. "per_pass" is the time of one pass.
void BM_BadRecordsInARow(benchmark::State& state) {
    const int iBadRecords = static_cast<int>(state.range(0));
    std::vector<std::string> names(500, "A field name of some length");
    zrn::ZrnBuilder file = zrn::StandardFile(names);
    for (int i = 0; i < iBadRecords; ++i) file.Record(99, zrn::Bytes().U2(i));
    for (int i = 0; i < 200; ++i) file.Record(zrn::kPassword, zrn::Bytes().U2(i));
    file.End();
    ScratchDirectory scratch;
    zrn::WriteFile("app.zrn", file.Build());
    std::string output;
    for (auto _ : state) {
        if (RunVedavadCaptured({"vedavad", "app.zrn"}, &output) != 0) {
            state.SkipWithError("the repaired file did not pass");
            break;
        }
    }
    state.counters["passes"] = iBadRecords + 1;
    state.counters["per_pass"] =
        benchmark::Counter(iBadRecords + 1, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_BadRecordsInARow)->Arg(20)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

// 32767 bytes of object code whose 10922 operands each look ahead to its end:
// the longest walk that the text of one expression can take.
void BM_LongestExpressionWalk(benchmark::State& state) {
    zrn::Bytes elements;
    for (int i = 0; i < 10922; ++i) elements.Append(zrn::Number(""));
    elements.Append(zrn::Otherwise());
    zrn::Bytes tree = zrn::Tree({zrn::NullNode(0, zrn::Code(elements))});
    std::string path = TempFile(
        zrn::StandardFile().Record(zrn::kFieldTree, zrn::OwnedTree(1, tree)).End().Build());
    std::string output;
    for (auto _ : state) RunVedavadCaptured({"vedavad", path}, &output);
    ::unlink(path.c_str());
}
BENCHMARK(BM_LongestExpressionWalk)->Unit(benchmark::kMillisecond);

// The readable form of a chain of state.range(0) nodes, each the only child
// of the next, under option t: the printed lines are mostly indentation, the
// deepest over 8 * state.range(0) spaces. The report goes to /dev/null.
void BM_PrintDeepChain(benchmark::State& state) {
    const int iParents = static_cast<int>(state.range(0));
    zrn::Bytes nodes = zrn::NullNode(0, zrn::Code({zrn::Number("0")}));
    for (int i = 0; i < iParents; ++i) {
        nodes.Append(zrn::NullNode(zrn::kHasChild, zrn::Code({zrn::Number("1")})));
    }
    std::string path = TempFile(
        zrn::StandardFile().Record(zrn::kFieldTree, zrn::OwnedTree(1, nodes.U1(0))).End().Build());
    int fd = ::open("/dev/null", O_WRONLY);
    const char* argv[] = {"vedavad", "-t", path.c_str(), nullptr};
    for (auto _ : state) {
        if (RunVedavad(3, argv, fd) != 0) {
            state.SkipWithError("the chain did not pass");
            break;
        }
    }
    ::close(fd);
    ::unlink(path.c_str());
}
BENCHMARK(BM_PrintDeepChain)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
