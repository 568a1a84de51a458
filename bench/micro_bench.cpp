// Micro-benchmarks of the hot paths: element reads, Print with its category
// off, and a whole plain check of a small file; and of two hostile files: one
// pass of the repair per bad record, and the object code whose text takes the
// longest walk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/objcode_builder.h"
#include "tests/support/zrn_builder.h"
#include "vedavad/elements.h"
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

void BM_PlainCheckOfNames(benchmark::State& state) {
    std::vector<std::string> names(5000, "A field name of some length");
    std::string path = TempFile(zrn::StandardFile(names).End().Build());
    std::string output;
    for (auto _ : state) RunVedavadCaptured({"vedavad", path}, &output);
    ::unlink(path.c_str());
}
BENCHMARK(BM_PlainCheckOfNames);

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

}  // namespace

BENCHMARK_MAIN();
