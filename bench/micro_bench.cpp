// Micro-benchmarks of the hot paths: element reads, Print with its category
// off, and a whole plain check of a small file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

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

void BM_PlainCheckOfNames(benchmark::State& state) {
    std::vector<std::string> names(5000, "A field name of some length");
    std::string path = TempFile(zrn::StandardFile(names).End().Build());
    std::string output;
    for (auto _ : state) RunVedavadCaptured({"vedavad", path}, &output);
    ::unlink(path.c_str());
}
BENCHMARK(BM_PlainCheckOfNames);

}  // namespace

BENCHMARK_MAIN();
