// Element reads: byte order, strings, blocks, skips, the reported position
// across the read buffer, and every failure.
#include "vedavad/elements.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_harness.h"
#include "vedavad/output.h"
#include "vedavad/startup.h"

namespace zrn {
namespace {

class ElementsTest : public AnalyserTest {
  protected:
    void Open(const ByteVector& bytes) {
        WriteFile("elements.bin", bytes);
        ResetElements();
        sApplicationNameF = "elements.bin";
        OutputToString(&output_);
        ASSERT_TRUE(OpenReadFile("elements.bin"));
    }
    void TearDown() override {
        ResetElements();
        sApplicationNameF.clear();
        OutputToDescriptor(1);
        AnalyserTest::TearDown();
    }
    // Runs a read that must fail and returns its message line.
    template <typename Read>
    std::string Failure(Read read) {
        output_.clear();
        try {
            read();
        } catch (const ExitProgram& exit) {
            EXPECT_EQ(exit.iStatus, 1);
            return output_;
        }
        ADD_FAILURE() << "the read did not fail";
        return output_;
    }
    std::string output_;
};

ByteVector Pattern(std::size_t size) {
    ByteVector bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

TEST_F(ElementsTest, IntegersAreLittleEndian) {
    Open(Bytes{0x01, 0x02, 0x78, 0x56, 0x34, 0x12, 0xFF}.data());
    EXPECT_EQ(U2IN(), 0x201);
    EXPECT_EQ(U4IN(), 0x12345678U);
    EXPECT_EQ(U1IN(), 0xFF);
    EXPECT_EQ(ReadFileTell(), 7);
}

TEST_F(ElementsTest, ZeroCountsReadNothingEvenAtTheEnd) {
    Open({});
    EXPECT_EQ(SVIN(0), "");
    EXPECT_TRUE(BININ(0).empty());
    ReadElement(nullptr, 0);
    EXPECT_EQ(ReadFileTell(), 0);
}

TEST_F(ElementsTest, StringsLoseTheirCarriageReturnsOnly) {
    Open(Bytes().Raw("A\r\nB").Raw("\r\r\r").Raw("\t\x80z").data());
    u2LongestString = 0;
    EXPECT_EQ(SVIN(4), "A\nB");
    EXPECT_EQ(SVIN(3), "");
    EXPECT_EQ(u2LongestString, 4);
    EXPECT_EQ(SVIN(3), "\t\x80z");
    EXPECT_EQ(ReadFileTell(), 10);
}

TEST_F(ElementsTest, BlocksKeepEveryByte) {
    Open(Bytes{0, 13, 10, 0}.data());
    EXPECT_EQ(BININ(4), (std::vector<U1>{0, 13, 10, 0}));
    EXPECT_EQ(u2LongestString, 0);
}

TEST_F(ElementsTest, ReadsAcrossTheBufferReportExactPositions) {
    ByteVector bytes = Pattern(200000);
    Open(bytes);
    SKIPIN(65534);
    EXPECT_EQ(ReadFileTell(), 65534);
    U4 u4 = U4IN();  // straddles the first buffer's end
    EXPECT_EQ(u4, static_cast<U4>(bytes[65534]) | bytes[65535] << 8 | bytes[65536] << 16 |
                      static_cast<U4>(bytes[65537]) << 24);
    EXPECT_EQ(ReadFileTell(), 65538);
    SKIPIN(100000);
    EXPECT_EQ(U1IN(), bytes[165538]);
    EXPECT_EQ(ReadFileSeek(10), 10);
    EXPECT_EQ(U1IN(), bytes[10]);
    std::vector<U1> block = BININ(32767);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 11));
    EXPECT_EQ(ReadFileTell(), 11 + 32767);
}

// A run is handed out in place only when the buffer holds all of it; else
// nothing is consumed and the reads one by one go on from the same place.
TEST_F(ElementsTest, RunsAreTakenWholeOrNotAtAll) {
    ByteVector bytes = Pattern(70000);
    Open(bytes);
    EXPECT_EQ(U1IN(), bytes[0]);  // the first read fills the buffer
    const unsigned char* pPeeked = pPeekRun<6>();
    ASSERT_NE(pPeeked, nullptr);
    EXPECT_EQ(ReadFileTell(), 1);
    const unsigned char* pTaken = pTakeRun<6>();
    EXPECT_EQ(pTaken, pPeeked);
    EXPECT_TRUE(std::equal(pTaken, pTaken + 6, bytes.begin() + 1));
    EXPECT_EQ(ReadFileTell(), 7);
    ConsumeRun(0);
    EXPECT_EQ(ReadFileTell(), 7);
    pTaken = pTakeRun<100>();
    ASSERT_NE(pTaken, nullptr);
    EXPECT_TRUE(std::equal(pTaken, pTaken + 100, bytes.begin() + 7));
    EXPECT_EQ(ReadFileTell(), 107);
    ReadFileSeek(7);
    // Up to the buffer's end a run is there; one byte more is not.
    SKIPIN(65536 - 8 - 7);
    EXPECT_NE(pPeekRun<8>(), nullptr);
    EXPECT_EQ(pTakeRun<9>(), nullptr);
    EXPECT_EQ(pTakeRun<100>(), nullptr);  // longer than the slack behind the buffer
    EXPECT_EQ(ReadFileTell(), 65536 - 8);
    EXPECT_EQ(U4IN(), LittleEndianAt<U4>(bytes.data() + 65536 - 8));
    EXPECT_EQ(U4IN(), LittleEndianAt<U4>(bytes.data() + 65536 - 4));
    EXPECT_EQ(U2IN(), LittleEndianAt<U2>(bytes.data() + 65536));  // refilled
    EXPECT_EQ(ReadFileTell(), 65538);
    // At the end of the file a run that is not all there is not taken.
    ReadFileSeek(70000 - 3);
    EXPECT_EQ(pTakeRun<4>(), nullptr);
    EXPECT_EQ(ReadFileTell(), 70000 - 3);
    EXPECT_EQ(Failure([] { U4IN(); }), "Error in elements.bin:  Premature end of file\n");
}

// A block with its length in front is handed out in place only when the
// buffer holds the length and all of the block, and the block is not longer
// than asked for; else nothing is consumed.
TEST_F(ElementsTest, CountedRunsAreTakenWholeOrNotAtAll) {
    struct Case {
        const char* szWhat;
        FilePos lStart;  // where the length is
        U2 u2Length;     // written there
        bool bTaken;
    };
    constexpr FilePos kBuffer = 65536;
    const Case cases[] = {
        {"short", 1, 5, true},
        {"empty", 1, 0, true},
        {"as long as allowed", 1, 256, true},
        {"one byte longer", 1, 257, false},
        {"ending where the buffer ends", kBuffer - 2 - 40, 40, true},
        {"one byte past the buffer", kBuffer - 2 - 40, 41, false},
        {"empty, its length the buffer's last bytes", kBuffer - 2, 0, true},
        {"its length the buffer's last bytes", kBuffer - 2, 1, false},
        {"its length across the buffer's end", kBuffer - 1, 0, false},
        {"past the end of the file", 70000 - 12, 11, false},
        {"ending with the file", 70000 - 12, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ByteVector bytes = Pattern(70000);
        bytes[c.lStart] = static_cast<std::uint8_t>(c.u2Length & 0xFF);
        bytes[c.lStart + 1] = static_cast<std::uint8_t>(c.u2Length >> 8);
        Open(bytes);
        // The first read fills the buffer with the file's first 64 KiB; a
        // read outside them fills it from there to the end of the file.
        EXPECT_EQ(U1IN(), bytes[0]);
        ReadFileSeek(c.lStart - 1);
        EXPECT_EQ(U1IN(), bytes[c.lStart - 1]);
        U2 u2Length = 0xFFFF;
        const unsigned char* pBlock = pTakeCountedRun<256>(u2Length);
        if (c.bTaken) {
            ASSERT_NE(pBlock, nullptr);
            EXPECT_EQ(u2Length, c.u2Length);
            EXPECT_TRUE(std::equal(pBlock, pBlock + c.u2Length, bytes.begin() + c.lStart + 2));
            EXPECT_EQ(ReadFileTell(), c.lStart + 2 + c.u2Length);
        } else {
            EXPECT_EQ(pBlock, nullptr);
            EXPECT_EQ(u2Length, 0xFFFF);
            EXPECT_EQ(ReadFileTell(), c.lStart);
        }
    }
}

TEST_F(ElementsTest, SkipPastTheEndPassesAndTheNextReadFails) {
    Open(Pattern(10));
    SKIPIN(0xFFFFFFFFU);
    EXPECT_EQ(ReadFileTell(), 0xFFFFFFFFLL);
    EXPECT_EQ(Failure([] { U1IN(); }), "Error in elements.bin:  Premature end of file\n");
}

TEST_F(ElementsTest, Failures) {
    Open(Bytes().Raw("AB").U1(0).Raw("CD").U1(1).U1(2).U1(3).data());
    EXPECT_EQ(Failure([] { ReadElement(nullptr, 32768); }),
              "Error in elements.bin:  Read count too big\n");
    EXPECT_EQ(Failure([] { SVIN(32768); }), "Error in elements.bin:  Read count too big\n");
    EXPECT_EQ(Failure([] { BININ(40000); }), "Error in elements.bin:  Read count too big\n");
    EXPECT_EQ(Failure([] { SVIN(5); }), "Error in elements.bin:  NULL in string\n");
    EXPECT_EQ(Failure([] { U4IN(); }), "Error in elements.bin:  Premature end of file\n");
}

TEST(NulSearchTest, FindsANulAtEveryPlaceOfEveryLength) {
    for (std::size_t length = 0; length <= 100; ++length) {
        std::vector<unsigned char> bytes(length + 16, 0);  // NULs beyond the bytes looked at
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(0x80 + i);
        EXPECT_FALSE(bHoldsNul(bytes.data(), length)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            unsigned char saved = bytes[at];
            bytes[at] = 0;
            EXPECT_TRUE(bHoldsNul(bytes.data(), length)) << length << " " << at;
            bytes[at] = saved;
        }
        // Bytes that only look like NULs to a careless word test.
        std::vector<unsigned char> near(length, 0x01);
        if (length > 0) near[0] = 0x80;
        EXPECT_FALSE(bHoldsNul(near.data(), length)) << length;
    }
}

// The short-string tests look at 16 bytes whatever the length: NULs behind
// the span must not count, and every NUL in it must.
TEST(NulSearchTest, ShortSpansSeeTheirBytesOnly) {
    for (std::size_t length = 0; length <= 16; ++length) {
        std::vector<unsigned char> bytes(16, 0);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(0x80 + i);
        EXPECT_FALSE(bShortSpanHoldsNul(bytes.data(), length)) << length;
        EXPECT_FALSE(bShortSpanHoldsNulByWords(bytes.data(), length)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            unsigned char saved = bytes[at];
            bytes[at] = 0;
            EXPECT_TRUE(bShortSpanHoldsNul(bytes.data(), length)) << length << " " << at;
            EXPECT_TRUE(bShortSpanHoldsNulByWords(bytes.data(), length)) << length << " " << at;
            bytes[at] = saved;
        }
        std::vector<unsigned char> near(16, 0x01);
        near[0] = 0x80;
        EXPECT_FALSE(bShortSpanHoldsNul(near.data(), length)) << length;
        EXPECT_FALSE(bShortSpanHoldsNulByWords(near.data(), length)) << length;
    }
}

TEST_F(ElementsTest, UnprintedStringsAreCheckedInPlaceAndAcrossTheBuffer) {
    // A string wholly in the buffer, then one across its end.
    ByteVector bytes = Bytes().Raw("AB\r").data();
    bytes.resize(65534, 'x');
    Bytes tail;
    tail.Raw("0123");
    bytes.insert(bytes.end(), tail.data().begin(), tail.data().end());
    Open(bytes);
    u2LongestString = 0;
    SVINCheck(3);
    EXPECT_EQ(ReadFileTell(), 3);
    EXPECT_EQ(u2LongestString, 3);
    SKIPIN(65534 - 3 - 1);
    SVINCheck(4);  // "x012"
    EXPECT_EQ(ReadFileTell(), 65534 - 1 + 4);
    EXPECT_EQ(U1IN(), '3');
    EXPECT_EQ(u2LongestString, 4);
}

TEST_F(ElementsTest, UnprintedStringsFailAsPrintedOnesDo) {
    ByteVector bytes = Bytes().Raw("AB").U1(0).Raw("C").data();
    bytes.resize(65535, 'x');
    bytes.push_back(0);
    Open(bytes);
    EXPECT_EQ(Failure([] { SVINCheck(4); }), "Error in elements.bin:  NULL in string\n");
    ReadFileSeek(65534);
    EXPECT_EQ(Failure([] { SVINCheck(2); }), "Error in elements.bin:  NULL in string\n");
    ReadFileSeek(65534);
    EXPECT_EQ(Failure([] { SVINCheck(3); }), "Error in elements.bin:  Premature end of file\n");
    EXPECT_EQ(Failure([] { SVINCheck(32768); }), "Error in elements.bin:  Read count too big\n");
    EXPECT_EQ(u2LongestString, 32768);
}

// A string with its length, checked in place: every length around the short
// strings' limit, with a NUL at every place or none, and NULs right behind
// the string that the check must not see.
TEST_F(ElementsTest, CountedStringsFindANulAtEveryPlaceAndNoneBehind) {
    for (std::size_t length = 0; length <= 20; ++length) {
        for (std::size_t nulAt = 0; nulAt <= length; ++nulAt) {  // length: no NUL
            std::string text(length, 'a');
            if (nulAt < length) text[nulAt] = '\0';
            Open(Bytes().Str(text).U1(0).U2(0).Raw(std::string(20, '\0')).U1(7).data());
            u2LongestString = 0;
            if (nulAt < length) {
                EXPECT_EQ(Failure([] { CountedSVINCheck(); }),
                          "Error in elements.bin:  NULL in string\n")
                    << length << " " << nulAt;
                continue;
            }
            CountedSVINCheck();
            EXPECT_EQ(ReadFileTell(), static_cast<FilePos>(2 + length)) << length;
            EXPECT_EQ(u2LongestString, length);
            EXPECT_EQ(U1IN(), 0) << length;
        }
    }
}

// Strings that end the file: nothing behind them to load, and a string cut
// short by the end of the file, whatever lies in the buffer behind the data.
TEST_F(ElementsTest, CountedStringsAtTheEndOfTheFile) {
    struct Case {
        ByteVector bytes;
        std::string failure;  // empty: the check passes and ends at the file's end
    };
    const Case cases[] = {
        {Bytes().Str("").data(), ""},
        {Bytes().Str("x").data(), ""},
        {Bytes().Str(std::string(16, 'x')).data(), ""},
        {Bytes().Str(std::string(17, 'x')).data(), ""},
        {Bytes().U2(3).Raw("xy").data(), "Error in elements.bin:  Premature end of file\n"},
        {Bytes().U2(16).Raw(std::string(15, 'x')).data(),
         "Error in elements.bin:  Premature end of file\n"},
        {Bytes().U2(40).Raw(std::string(39, 'x')).data(),
         "Error in elements.bin:  Premature end of file\n"},
        {Bytes().U1(1).data(), "Error in elements.bin:  Premature end of file\n"},
        {Bytes().U2(32768).Raw(std::string(40, 'x')).data(),
         "Error in elements.bin:  Read count too big\n"},
    };
    for (const Case& c : cases) {
        // A file that leaves NULs in the buffer behind its data comes first.
        Open(Bytes().Raw(std::string(100, '\0')).data());
        SKIPIN(100);
        Open(c.bytes);
        if (c.failure.empty()) {
            CountedSVINCheck();
            EXPECT_EQ(ReadFileTell(), static_cast<FilePos>(c.bytes.size()));
        } else {
            EXPECT_EQ(Failure([] { CountedSVINCheck(); }), c.failure) << c.bytes.size();
        }
    }
}

// The length and the string across the end of the first buffer, at every
// offset from it; a long string in the buffer, and one with a late NUL.
TEST_F(ElementsTest, CountedStringsAcrossTheBufferAndLongOnes) {
    for (std::size_t before = 0; before <= 24; ++before) {
        ByteVector bytes(65536 - before, 'x');
        Bytes tail;
        tail.Str("0123456789ab").U1(5);
        bytes.insert(bytes.end(), tail.data().begin(), tail.data().end());
        Open(bytes);
        SKIPIN(65536 - static_cast<U4>(before));
        CountedSVINCheck();
        EXPECT_EQ(ReadFileTell(), 65536 - static_cast<FilePos>(before) + 14) << before;
        EXPECT_EQ(U1IN(), 5) << before;
    }
    std::string longText(300, 'y');
    Open(Bytes().Str(longText).Str(longText.substr(0, 299) + '\0').data());
    u2LongestString = 0;
    CountedSVINCheck();
    EXPECT_EQ(ReadFileTell(), 302);
    EXPECT_EQ(u2LongestString, 300);
    EXPECT_EQ(Failure([] { CountedSVINCheck(); }), "Error in elements.bin:  NULL in string\n");
}

TEST_F(ElementsTest, BlockViewsLieInTheBuffer) {
    ByteVector bytes = Pattern(70000);
    Open(bytes);
    std::vector<U1> spill;
    const U1* pFirst = BINView(100, spill);
    EXPECT_TRUE(std::equal(pFirst, pFirst + 100, bytes.begin()));
    SKIPIN(65536 - 100 - 10);
    const U1* pAcross = BINView(20, spill);  // across the end of the first buffer
    EXPECT_TRUE(std::equal(pAcross, pAcross + 20, bytes.begin() + 65526));
    EXPECT_EQ(ReadFileTell(), 65546);
    EXPECT_TRUE(spill.empty());
    EXPECT_EQ(U1IN(), bytes[65546]);
    EXPECT_EQ(Failure([&] { BINView(32768, spill); }),
              "Error in elements.bin:  Read count too big\n");
    ReadFileSeek(69990);
    EXPECT_EQ(Failure([&] { BINView(11, spill); }),
              "Error in elements.bin:  Premature end of file\n");
}

TEST_F(ElementsTest, NoApplicationNameYetGivesThePlainPrefix) {
    Open({});
    sApplicationNameF.clear();
    EXPECT_EQ(Failure([] { U1IN(); }), "Error:  Premature end of file\n");
}

using ElementScanTest = AnalyserTest;

TEST_F(ElementScanTest, LongestStringCountsTheLengthInTheFile) {
    ByteVector file = StandardFile({"\r\r\r\r\r\r\r\r\r\r\r\r", "B"}).End().Build();
    RunResult result = RunFile(file, "-ns");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("        1 ::\n"), std::string::npos);
    EXPECT_NE(result.output.find("    Longest string:  12\n"), std::string::npos);
}

TEST_F(ElementScanTest, LongestNamesAndTheirLimit) {
    ByteVector ok = StandardFile({std::string(32767, 'x')}).End().Build();
    RunResult result = RunFile(ok, "-s");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("    Longest string:  32767\n"), std::string::npos);

    ZrnBuilder tooLong = StandardFile();
    tooLong.Record(kFormNames, Bytes().U2(1).U2(32768).Raw(std::string(32768, 'x'))).End();
    result = RunFile(tooLong.Build());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Error in app.zrn:  Read count too big\n"), std::string::npos);
}

// The memory file of a process is a regular file whose first bytes, at an
// address nothing is mapped at, cannot be read.
TEST_F(ElementScanTest, ReadErrorOfTheFile) {
    std::filesystem::create_symlink("/proc/self/mem", "unreadable.zrn");
    RunResult result = Run({"unreadable.zrn"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error in unreadable.zrn:  File read error\n");
}

}  // namespace
}  // namespace zrn
