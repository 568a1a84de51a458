// One run of the analyser: every module's state reset, start-up, the scan,
// and the one place where the fatal exits end up.
#include "vedavad/run.h"

#include <new>

#include "readit/forms.h"
#include "readit/model_fill.h"
#include "repair/interruptions.h"
#include "repair/zrnfix.h"
#include "rp2a/rp2a.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/options.h"
#include "vedavad/output.h"
#include "vedavad/scan.h"
#include "vedavad/startup.h"

// The state of every module, back to how a fresh process finds it.
void ResetRunState() {
    ResetOptions();
    ResetStartUp();
    ResetScan();
    ResetElements();
    ResetNames();
    ResetExpressionText();
    ResetRepair();
    ResetPassCounters();
    ResetFormRecords();
    ResetModel();
}

namespace {

int Run(int argc, const char* const* argv) {
    ResetRunState();
    eFatalKindF = FatalKind::kFile;
    iFatalErrnoF = 0;
    int iStatus = 0;
    try {
        try {
            FlushOutput();  // a standard output closed from the start ends the run at once
            StartUp(argc, argv);
            ScanApplication();
        } catch (const std::bad_alloc&) {
            eFatalKindF = FatalKind::kOutOfMemory;
            ErrExit("Ran out of memory");
        }
    } catch (const ExitProgram& exit) {
        iStatus = exit.iStatus;
    }
    CloseReadFile();
    try {
        FlushOutput();
    } catch (const ExitProgram& exit) {
        iStatus = exit.iStatus;
    }
    TellOutputFailure();
    return iStatus;
}

}  // namespace

int RunVedavad(int argc, const char* const* argv, int fd) {
    OutputToDescriptor(fd);
    // A signal still removes an unfinished copy and writes out the report.
    InterruptionHandlers handlers;
    int iStatus = Run(argc, argv);
    OutputToDescriptor(1);
    return iStatus;
}

int RunVedavadUnreported(int argc, const char* const* argv) {
    OutputToNowhere();
    int iStatus = Run(argc, argv);
    OutputToDescriptor(1);
    return iStatus;
}

int RunVedavadCaptured(const std::vector<std::string>& args, std::string* pOutput) {
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    pOutput->clear();
    OutputToString(pOutput);
    int iStatus = Run(static_cast<int>(args.size()), argv.data());
    OutputToDescriptor(1);
    return iStatus;
}
