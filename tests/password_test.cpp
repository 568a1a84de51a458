// The password pre-scan: which files may be read, and the PASSWORD record.
#include "vedavad/password.h"

#include <gtest/gtest.h>

#include "tests/support/run_harness.h"

namespace zrn {
namespace {

using PasswordTest = AnalyserTest;

constexpr const char* kProtected = "Error in app.zrn:  File is password protected\n";

bool Refused(const RunResult& result) {
    return result.status == 1 && result.output.size() >= std::string(kProtected).size() &&
           result.output.compare(result.output.size() - std::string(kProtected).size(),
                                 std::string::npos, kProtected) == 0;
}

TEST(PasswordHash, EmptyPasswordIsTheStartingValue) {
    EXPECT_EQ(GeneratePassword(""), kPasswordHashStart);
    // One character: the start 0x1F3D shifted (0xF3D0) plus the character
    // 0x61 is 0xF431; its top four bits 0xF, shifted right by 8, fold in.
    EXPECT_EQ(GeneratePassword("a"), 0xF4C1);
    EXPECT_NE(GeneratePassword("secret"), GeneratePassword(""));
    // Characters count as signed bytes: 0xF3D0 - 1 is 0xF3CF.
    EXPECT_EQ(GeneratePassword("\xFF"), 0xF33F);
}

TEST_F(PasswordTest, VersionDecidesWhetherAMissingPasswordIsAccepted) {
    for (unsigned version : {12U, 13U}) {
        ZrnBuilder file(version);
        file.FormNames({"Main"}).FieldNames({"F"}).End();
        RunResult result = RunFile(file.Build());
        if (version < 13) {
            EXPECT_EQ(result.status, 0);
        } else {
            EXPECT_TRUE(Refused(result)) << result.output;
        }
    }
}

TEST_F(PasswordTest, TheCodeOfTheEmptyPasswordIsAccepted) {
    ZrnBuilder file(13);
    file.EmptyPassword().FieldNames({"F"}).End();
    EXPECT_EQ(RunFile(file.Build()).status, 0);
}

TEST_F(PasswordTest, RefusedFiles) {
    // The builder works out each code from where the first FIELDNAMES
    // record of its file ends.
    ZrnBuilder wrongCode(13);
    wrongCode.PasswordFor("secret").FieldNames({"F"}).End();
    ZrnBuilder behind(13);
    behind.FieldNames({"F"}).EmptyPassword().End();
    ZrnBuilder secondWins(13);
    secondWins.EmptyPassword().PasswordFor("x").FieldNames({"F"}).End();
    for (ZrnBuilder* file : {&wrongCode, &behind, &secondWins}) {
        EXPECT_TRUE(Refused(RunFile(file->Build()))) << RunFile(file->Build()).output;
    }
}

TEST_F(PasswordTest, ThePasswordCodeDependsOnWhereTheFieldNamesEnd) {
    ZrnBuilder file(13);
    file.EmptyPassword().Record(99, Bytes().U2(0)).FieldNames({"F"});
    file.End();
    EXPECT_EQ(RunFile(file.Build()).status, 1);  // the repaired copy loses 8 bytes in front

    ZrnBuilder second(12);
    second.FieldNames({"F"}).EmptyPassword().End();  // behind the names: only dumped
    RunResult result = RunFile(second.Build(), "-d");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("    Code:  "), std::string::npos);
}

TEST_F(PasswordTest, PreScanFailures) {
    ZrnBuilder longPassword(12);
    longPassword.Record(kPassword, Bytes().U2(0).U1(0)).FieldNames({"F"}).End();
    RunResult result = RunFile(longPassword.Build());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Error in app.zrn:  Incorrect record length\n"),
              std::string::npos);

    ZrnBuilder noNames(12);
    noNames.EmptyPassword().FormNames({"Main"}).End();
    result = RunFile(noNames.Build());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error in app.zrn:  Premature end of file\n");
}

TEST_F(PasswordTest, UnknownRecordsInFrontAreOnlySkippedByThePreScan) {
    ZrnBuilder file(12);
    file.Record(99, Bytes().U4(1)).FieldNames({"F"}).End();
    RunResult result = RunFile(file.Build());
    EXPECT_EQ(result.status, 0);
    // The scan proper then meets the record and repairs it.
    EXPECT_NE(result.output.find("Invalid record type -- 99"), std::string::npos);
}

TEST_F(PasswordTest, SecondHeaderInFrontOfTheNamesIsRepaired) {
    ZrnBuilder file(12);
    file.Record(kHeader, Bytes().U2(0xA419).U2(12)).FieldNames({"F"}).End();
    RunResult result = RunFile(file.Build());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              "Invalid record type -- 1\nFixing Problems in file app.zrn \n\n"
              "Done! New fixed file name = fixed1.zrn\n\nWorking...Working..\n"
              "VEDAvad complete - No errors found\n");
    ZrnBuilder expected(12);
    expected.FieldNames({"F"}).End();
    EXPECT_EQ(ReadFile("fixed1.zrn"), expected.Build());
}

}  // namespace
}  // namespace zrn
