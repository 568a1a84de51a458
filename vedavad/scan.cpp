// The scan: opens the application file, checks its header, runs the password
// pre-scan and walks the records up to the end record, dispatching each body
// to its reader and checking that the reader consumed exactly the body.
#include "vedavad/scan.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "readit/model_fill.h"
#include "readit/readers.h"
#include "readit/record_table.h"
#include "repair/zrnfix.h"
#include "vedavad/bytedump.h"
#include "vedavad/elements.h"
#include "vedavad/names.h"
#include "vedavad/nodestack.h"
#include "vedavad/objlist.h"
#include "vedavad/options.h"
#include "vedavad/output.h"
#include "vedavad/password.h"
#include "vedavad/startup.h"

U2 u2Record = 0;
FilePos lBeginningOfRecord = 0;
U2 u2VersionF = 0;

namespace {

constexpr U4 kHeaderLength = 4;
constexpr U2 kHeaderMagic = 0xA419;
constexpr U2 kNewestVersion = 20;

// The phase of the progress spinner, 0 to 4, at the next record at which it
// writes; before the first record of the run, 0, the phase in front of it.
int twist = 0;
// 1 until "Working.." has been written, once a run.
int first = 1;
// The records up to and including the next one at which the spinner
// writes: "Working.." at the first record of the run, then its characters.
// Counted down once a record; the records in between only pass through
// phases that write nothing.
int iRecordsToSpinF = 1;

// The reader of every record type; a null entry is an invalid type: 0, the
// header (only valid as the first record) and the end record (which ends
// the loop before the dispatch).
constexpr U2 kRecordTypes = kLastRecordType + 1;
constexpr auto kRecordReaders = [] {
    std::array<RecordReader, kRecordTypes> readers{};
    for (const RecordFormat& format : kRecordFormats) readers[format.eType] = format.reader;
    return readers;
}();

// The links-only mode (option k) reads the link records and the field names
// they refer to, and skips every other body unread.
void SkipRecordBody(FilePos, U4 u4RecordLength) {
    SKIPIN(u4RecordLength);
}
constexpr auto kLinksOnlyReaders = [] {
    std::array<RecordReader, kRecordTypes> readers{};
    readers.fill(SkipRecordBody);
    readers[kLinkInformationRecord] = ReadLink21;
    readers[kFieldNamesRecord] = RReadFieldNames;
    return readers;
}();

// The readers of the pass: kRecordReaders, or kLinksOnlyReaders under option k.
const RecordReader* pRecordReadersF = kRecordReaders.data();

RecordReader RecordReaderOf(const RecordReader* pReaders, U2 u2Type) {
    return u2Type < kRecordTypes ? pReaders[u2Type] : nullptr;
}

// The spinner's character for each phase, empty for the phases that write
// nothing; on a console the character is followed by a backspace, so that
// the next one overwrites it.
constexpr std::string_view kSpinner[] = {"\\", {}, "/", {}, {}};
constexpr std::string_view kSpinnerOnConsole[] = {"\\\b", {}, "/\b", {}, {}};
constexpr int kSpinnerPhases = sizeof kSpinner / sizeof kSpinner[0];

// Whether the report's sink is a console, found when "Working.." is written:
// the sink stays the same for the rest of the run.
bool bSpinnerOnConsoleF = false;

// The phase after each phase.
constexpr int kNextPhase[kSpinnerPhases] = {1, 2, 3, 4, 0};

// From each phase, the next phase that writes and the records up to it.
struct SpinnerStride {
    int iPhase;
    int iRecords;
};
constexpr auto kSpinnerStrides = [] {
    std::array<SpinnerStride, kSpinnerPhases> strides{};
    for (int iPhase = 0; iPhase < kSpinnerPhases; ++iPhase) {
        int iNext = kNextPhase[iPhase];
        int iRecords = 1;
        while (kSpinner[iNext].empty()) {
            iNext = kNextPhase[iNext];
            ++iRecords;
        }
        strides[iPhase] = {iNext, iRecords};
    }
    return strides;
}();

// The first record of the run: "Working..", the phase it reaches, with its
// character when that phase writes one, and the count to the next phase
// that writes.
[[gnu::noinline]] void BeginProgress() {
    WriteText("Working..");
    first = 0;
    bSpinnerOnConsoleF = bOutputIsTerminal();
    const int iPhase = kNextPhase[twist];
    if (!kSpinner[iPhase].empty()) {
        WriteText(bSpinnerOnConsoleF ? kSpinnerOnConsole[iPhase] : kSpinner[iPhase]);
    }
    twist = kSpinnerStrides[iPhase].iPhase;
    iRecordsToSpinF = kSpinnerStrides[iPhase].iRecords;
}

// The analyser's spinner, advanced once per record after the header: inline
// in the record loop, where it is a count down to the next record at which
// it writes.
[[gnu::always_inline]] inline void AdvanceProgress() {
    if (--iRecordsToSpinF != 0) [[likely]]
        return;
    if (first == 1) [[unlikely]] {
        BeginProgress();
        return;
    }
    const int iPhase = twist;
    twist = kSpinnerStrides[iPhase].iPhase;
    iRecordsToSpinF = kSpinnerStrides[iPhase].iRecords;
    // The phases that a stride leads to write: 0 and 2, each a character
    // and, on a console, a backspace. The length of what is written is known
    // here, so that it is written as a store or two.
    static_assert(kSpinner[0].size() == 1 && kSpinner[2].size() == 1 && kSpinner[1].empty() &&
                  kSpinner[3].empty() && kSpinner[4].empty());
    static_assert(kSpinnerOnConsole[0].size() == 2 && kSpinnerOnConsole[2].size() == 2);
    if (bSpinnerOnConsoleF) {
        WriteShortText({kSpinnerOnConsole[iPhase].data(), 2});
    } else {
        WriteShortText({kSpinner[iPhase].data(), 1});
    }
}

// The record that starts at lRecordStart (lBeginningOfRecord) to its reader
// in pReaders (pRecordReadersF).
[[gnu::always_inline]] inline void DispatchRecord(const RecordReader* pReaders,
                                                  FilePos lRecordStart, U4 u4RecordLength) {
    RecordReader pReader = RecordReaderOf(pReaders, u2Record);
    if (pReader == nullptr) [[unlikely]] {
        // The links-only mode skips a type outside the table too.
        if (!bOptSmallK) {
            RepairRecord("Invalid record type -- ", u2Record, lBeginningOfRecord, u2Record);
        }
        pReader = SkipRecordBody;
    }
    // The links-only mode fills no model record.
    if (pConsumerF && !bOptSmallK) BeginModelRecord(u2Record, lRecordStart, u4RecordLength);
    pReader(lRecordStart, u4RecordLength);
}

// Reads the type of the next record into u2Record; false for the end
// record, behind which nothing is read. Otherwise advances the spinner (when
// kSpins) and reads the length. When the buffer holds the type and the
// length, both are taken with one test of its reach.
template <bool kSpins>
[[gnu::always_inline]] inline bool bNextRecord(U4& u4RecordLength) {
    constexpr std::size_t kRecordHeader = 6;  // the U2 type and the U4 length
    const unsigned char* pHeader = element_buffer::pNextF;
    if (element_buffer::bHolds<kRecordHeader>(pHeader)) [[likely]] {
        u2Record = LittleEndianAt<U2>(pHeader);
        if (u2Record == kEndRecord) [[unlikely]] {
            ConsumeRun(sizeof(U2));
            return false;
        }
        ConsumeRun(kRecordHeader);
        u4RecordLength = LittleEndianAt<U4>(pHeader + sizeof(U2));
        if constexpr (kSpins) AdvanceProgress();
        return true;
    }
    u2Record = U2IN();
    if (u2Record == kEndRecord) return false;
    if constexpr (kSpins) AdvanceProgress();
    u4RecordLength = U4IN();
    return true;
}

// A record whose reader did not end where its length says: the run ends,
// with the record that ends at lRecordEnd as the current one again.
[[noreturn, gnu::noinline, gnu::cold]] void FailRecordLength(FilePos lRecordEnd,
                                                             U4 u4RecordLength) {
    lBeginningOfRecord = lRecordEnd - 6 - FilePos{u4RecordLength};
    ErrExit("Incorrect record length");
}

// The records from behind the header up to the end record, each to its
// reader and checked for its length; with kSpins the spinner advances once a
// record.
template <bool kSpins>
void ReadRecords() {
    // Neither the readers of the pass nor the record's start change under a
    // reader.
    const RecordReader* const pReaders = pRecordReadersF;
    FilePos lRecordStart = lBeginningOfRecord;
    U4 u4RecordLength;
    while (bNextRecord<kSpins>(u4RecordLength)) {
        // Where the next record must start: CheckRecordLength's test, with
        // the end found before the reader runs.
        const FilePos lRecordEnd = lRecordStart + 6 + FilePos{u4RecordLength};
        DispatchRecord(pReaders, lRecordStart, u4RecordLength);
        lRecordStart = ReadFileTell();
        lBeginningOfRecord = lRecordStart;
        if (lRecordStart != lRecordEnd) [[unlikely]]
            FailRecordLength(lRecordEnd, u4RecordLength);
        if (pConsumerF) EndModelRecord();
    }
}

void PrintStatistics() {
    Print("a", "\n");
    Print("as", "Statistics for %s:\n", sApplicationNameF);
    Print("as", "    Number of forms:  %u\n", u2NumberOfFormsF);
    Print("as", "    Number of fields:  %u\n", u2NumberOfFieldsF);
    Print("as", "    Number of fonts:  %u\n", u2NumberOfFontsF);
    Print("as", "    Number of tree nodes:  %lld\n", static_cast<long long>(lNodeTotalF));
    Print("as", "    Node stack usage:  %llu out of %u\n",
          static_cast<unsigned long long>(uMaxStackUsageF) + 1U, NODE_STACK_SIZE);
    Print("as", "    Longest string:  %u\n", u2LongestString);
    Print("as", "    File format version:  %u\n", u2VersionF);
}

void OpenApplication() {
    if (OpenReadFile(sApplicationNameF)) return;
    std::string sGiven = sApplicationNameF;
    sApplicationNameF += ".zrn";
    if (!OpenReadFile(sApplicationNameF))
        ErrExit("Could not open application -- %s", sGiven.c_str());
}

void CheckHeader() {
    lBeginningOfRecord = ReadFileTell();
    u2Record = U2IN();
    U4 u4RecordLength = U4IN();
    if (u2Record != kHeaderRecord || u4RecordLength != kHeaderLength) {
        ErrExit("Not a valid application file");
    }
    if (U2IN() != kHeaderMagic) ErrExit("Not a valid application file");
    u2VersionF = U2IN();
    if (!bOptSmallK) Print("ad", "    Version:  %u\n", u2VersionF);
    if (u2VersionF > kNewestVersion) {
        ErrExit("To examine a version %u file, use a newer %s.EXE.", u2VersionF, sExeNameF.c_str());
    }
    CheckRecordLength(lBeginningOfRecord, u4RecordLength);
}

// One pass over the current application file, from the open to the end record.
void ScanPass() {
    ResetModel();
    OpenApplication();
    NoteApplicationOpened();
    if (bOptSmallB) {
        PrintBinary();
        throw ExitProgram{0};
    }
    Print("a", "Application:  %s\n\n", sApplicationNameF);
    pRecordReadersF = bOptSmallK ? kLinksOnlyReaders.data() : kRecordReaders.data();
    CheckHeader();
    CheckPassword();
    // Back behind the header, where the pre-scan started; a move to an offset
    // already read always lands there.
    ReadFileSeek(lBeginningOfRecord);
    // The personality stays the same for the whole run.
    if (ePersonalityF == eDbiff) {
        ReadRecords<true>();
    } else {
        ReadRecords<false>();
    }
    WriteText("\nVEDAvad complete - No errors found\n");
    if (pConsumerF) ModelScanEnded();
    CheckFunctionUsage();
    PrintStatistics();
}

}  // namespace

void CheckRecordLength(FilePos& lBeginning, U4 u4RecordLength) {
    FilePos lLastRecord = lBeginning;
    lBeginning = ReadFileTell();
    if (lBeginning - lLastRecord - 6 != static_cast<FilePos>(u4RecordLength)) {
        ErrExit("Incorrect record length");
    }
}

void ScanApplication() {
    for (;;) {
        try {
            ScanPass();
            return;
        } catch (const RestartScan&) {
            CloseReadFile();
            ResetPassCounters();
        }
    }
}

void Rotate(int x) {
    if (x < 0 || x >= kSpinnerPhases || kSpinner[x].empty()) return;
    WriteText(bOutputIsTerminal() ? kSpinnerOnConsole[x] : kSpinner[x]);
}

void ResetScan() {
    u2Record = 0;
    lBeginningOfRecord = 0;
    u2VersionF = 0;
    twist = 0;
    first = 1;
    iRecordsToSpinF = 1;
}

void ResetPassCounters() {
    ResetNodeCounters();
    u2LongestString = 0;
    ResetFunctionUsage();
}
