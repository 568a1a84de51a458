// zrn build: documents of zrn json written back; each refusal one line at
// its JSON Pointer, warnings for what is shown and not read, and a file
// only when it is whole and sound.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/support/build_round_trip.h"
#include "tests/support/link_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/verdict_files.h"
#include "tests/support/zrn_run.h"

namespace zrn {
namespace {

class ZrnBuildTest : public AnalyserTest {
  protected:
    // The document of a file of names and one-word records only, whose
    // records every family reads back.
    std::string NamesDocument(const ByteVector& file) {
        WriteFile("names.zrn", file);
        return JsonDocumentOf("names.zrn");
    }
    ByteVector NamesFile() {
        return StandardFile({"Name", "Amount"}, {"Main", "Second"})
            .Record(kIgnoreRemote, Bytes().U1(1))
            .End()
            .Raw(Bytes().U4(6).U2(0x1234))
            .Build();
    }
};

using Edit = std::function<void(rapidjson::Document&)>;

// The document with an edit made to it, written compact again.
std::string Edited(const std::string& sDocument, const Edit& edit) {
    rapidjson::Document document;
    document.Parse(sDocument.c_str());
    EXPECT_FALSE(document.HasParseError());
    edit(document);
    return DocumentText(document);
}

rapidjson::Value& RecordOfKind(rapidjson::Document& document, const char* szKind) {
    for (auto& record : document["records"].GetArray()) {
        if (std::string(record["kind"].GetString()) == szKind) return record;
    }
    ADD_FAILURE() << "no record of kind " << szKind;
    return document["records"][0];
}

void SetString(rapidjson::Document& document, rapidjson::Value& object, const char* szKey,
               const std::string& sValue) {
    rapidjson::Value value(sValue.c_str(), static_cast<rapidjson::SizeType>(sValue.size()),
                           document.GetAllocator());
    if (object.HasMember(szKey)) {
        object[szKey] = value;
    } else {
        object.AddMember(rapidjson::Value(szKey, document.GetAllocator()), value,
                         document.GetAllocator());
    }
}

std::string AsText(const ByteVector& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A file of names, its tail behind the end record included, comes back
// byte for byte, and so does its document.
TEST_F(ZrnBuildTest, TheDocumentOfASoundFileBuildsItsBytes) {
    const ByteVector file = NamesFile();
    const std::string sDocument = NamesDocument(file);
    BuiltApplication built = BuildFrom(sDocument);
    ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    EXPECT_TRUE(built.outcome.warnings.empty());
    EXPECT_EQ(built.bytes, AsText(file));
    EXPECT_EQ(RoundTripFault("names.zrn"), "");
}

// The lists of a record are read item by item as the document streams them
// once the record's type is known; a document whose members stand in
// another order (the type behind the lists) builds the same bytes.
TEST_F(ZrnBuildTest, MembersInAnyOrderBuildTheSameBytes) {
    const ByteVector file =
        StandardFile({"Name", "Amount"}, {"Main", "Second"})
            .Record(kFieldExpect,
                    FieldExpectBody(1, {NumberData("12"), TextData("twelve"), OtherwiseData()}))
            .End()
            .Build();
    const std::string sDocument = NamesDocument(file);
    const std::string sTypeLast = Edited(sDocument, [](rapidjson::Document& d) {
        for (auto& record : d["records"].GetArray()) {
            rapidjson::Value type;
            type.CopyFrom(record["type"], d.GetAllocator());
            record.RemoveMember("type");
            record.AddMember("type", type, d.GetAllocator());
        }
    });
    ASSERT_NE(sTypeLast, sDocument);
    for (const std::string& sGiven : {sDocument, sTypeLast}) {
        BuiltApplication built = BuildFrom(sGiven);
        ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
        EXPECT_EQ(built.bytes, AsText(file));
    }
}

// The bundled examples: the sound one comes back byte for byte, the one
// that needs repairs as its repaired copy; the protected one has no
// document to build from.
TEST_F(ZrnBuildTest, TheBundledExamplesComeBack) {
    const std::string sDirectory = VEDAVAD_EXAMPLE_DIRECTORY;
    for (const char* szName : {"example.zrn", "example-bad.zrn"}) {
        const std::string sPath = sDirectory + "/" + szName;
        EXPECT_EQ(RoundTripFault(sPath), "") << szName;
        BuiltApplication built = BuildFrom(JsonDocumentOf(sPath));
        EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << szName;
        EXPECT_EQ(built.bytes, ApplicationAsRead(sPath)) << szName;
    }
    BuiltApplication locked = BuildFrom(JsonDocumentOf(sDirectory + "/example-locked.zrn"));
    EXPECT_EQ(locked.outcome.eKind, BuildOutcome::Kind::kRefused);
}

// The bundled examples' documents and JSON Lines, as zrn json writes them,
// on one line, and with their records' lines broken: each builds the same
// whether its records are read whole or from the stream, and only a record
// on a line of its own is read whole.
TEST_F(ZrnBuildTest, ADocumentInAnyLayoutBuildsTheSame) {
    const std::string sDirectory = VEDAVAD_EXAMPLE_DIRECTORY;
    for (const char* szName : {"example.zrn", "example-bad.zrn", "example-locked.zrn"}) {
        const std::string sPath = sDirectory + "/" + szName;
        EXPECT_EQ(ReadingFault(JsonDocumentOf(sPath)), "") << szName;
        EXPECT_EQ(ReadingFault(JsonLinesOf(sPath)), "") << szName << " as JSON Lines";
    }
    BuiltApplication built = BuildFrom(JsonDocumentOf(sDirectory + "/example.zrn"));
    EXPECT_GT(built.outcome.uRecordsReadWhole, 50U);
}

// The values and member names of a line of JSON, where they stand.
struct JsonToken {
    std::size_t uAt;
    std::size_t uLength;
    bool bKey;
    bool bString;
};

std::vector<JsonToken> TokensOf(const std::string& sLine) {
    std::vector<JsonToken> tokens;
    for (std::size_t i = 0; i < sLine.size();) {
        const char c = sLine[i];
        if (c == '"') {
            std::size_t uEnd = i + 1;
            while (uEnd < sLine.size() && sLine[uEnd] != '"') uEnd += sLine[uEnd] == '\\' ? 2 : 1;
            ++uEnd;
            tokens.push_back({i, uEnd - i, uEnd < sLine.size() && sLine[uEnd] == ':', true});
            i = uEnd;
        } else if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            std::size_t uEnd = i;
            while (uEnd < sLine.size() && std::strchr("-+.eE0123456789abcdefghijklmnopqrstuvwxyz",
                                                       sLine[uEnd]) != nullptr) {
                ++uEnd;
            }
            tokens.push_back({i, uEnd - i, false, false});
            i = uEnd;
        } else {
            ++i;
        }
    }
    return tokens;
}

// Every record of the bundled example with one of its values or member
// names changed: whatever the change makes of the record (a warning, a
// refusal, other bytes), reading the record whole from its line gives what
// reading it from the stream gives, in any block.
TEST_F(ZrnBuildTest, AnyChangeOfARecordReadsTheSameWholeOrStreamed) {
    const std::string sDocument =
        JsonDocumentOf(std::string(VEDAVAD_EXAMPLE_DIRECTORY) + "/example.zrn");
    const char* const kForNumbers[] = {"-1",      "1.5", "\"7\"", "70000", "99999999999999999999",
                                       "1e2",     "null", "-0",    "[1]",   "{\"a\":1,\"a\":2}"};
    const char* const kForStrings[] = {"\"Q\"", "7",  "null", "\"\\u00e9\"", "{}", "\"\\ud800\"",
                                       "[]",      "\"\"", "\"\\u0000\""};
    // Nested deeper than the format ever is, which the stream refuses.
    const std::string sDeep = std::string(40, '[') + std::string(40, ']');
    std::size_t uChange = 0;
    for (std::size_t uLine = sDocument.find("\n{"); uLine != std::string::npos;
         uLine = sDocument.find("\n{", uLine + 1)) {
        const std::size_t uStart = uLine + 1;
        const std::size_t uEnd = sDocument.find('\n', uStart);
        const std::string sLine = sDocument.substr(uStart, uEnd - uStart);
        for (const JsonToken& token : TokensOf(sLine)) {
            std::string sChanged = sLine;
            const std::string sToken = sLine.substr(token.uAt, token.uLength);
            ++uChange;
            if (token.bKey) {
                if (uChange % 2 == 0) {
                    sChanged.replace(token.uAt, token.uLength, "\"zz\"");
                } else {
                    sChanged.insert(token.uAt, sToken + ":0,");
                }
            } else if (token.bString) {
                sChanged.replace(token.uAt, token.uLength,
                                 kForStrings[uChange % std::size(kForStrings)]);
            } else if (uChange % 31 == 0) {
                sChanged.replace(token.uAt, token.uLength, sDeep);
            } else {
                sChanged.replace(token.uAt, token.uLength,
                                 kForNumbers[uChange % std::size(kForNumbers)]);
            }
            const std::string sChangedDocument =
                sDocument.substr(0, uStart) + sChanged + sDocument.substr(uEnd);
            EXPECT_EQ(ReadingFault(sChangedDocument, "", false), "")
                << sToken << " changed in " << sChanged.substr(0, token.uAt + 40);
        }
    }
}

// A DBASELINK20 record (type 32), whose body the reader skips, past the
// end of the file: the scan
// fails at the next read, and the document says the file is damaged, as
// the analyser does; it is no failure of zrn's.
TEST_F(ZrnBuildTest, ARecordSkippedPastTheEndIsDamageNotTrouble) {
    // Its length, far past the file, takes no memory: the check runs under a
    // limit of its address space.
    for (std::uint32_t u4Length : {1000U, 0x70000000U}) {
        WriteFile("cut.zrn", StandardFile().RecordWithLength(32, u4Length, Bytes().U2(1)).Build());
        ChildOptions options;
        options.bErrorsApart = true;
#if !defined(__SANITIZE_ADDRESS__)
        options.addressSpaceLimit = 256UL << 20;
#else
        options.addressSpaceLimit = 0;
#endif
        ChildResult run =
            RunProgram(ZRN_BINARY, {ZRN_BINARY, "json", "-o", "cut.json", "cut.zrn"}, options);
        EXPECT_EQ(run.status, 4) << run.errors;
        EXPECT_NE(run.errors.find("damaged"), std::string::npos) << run.errors;
    }
}

// The JSON Lines of zrn json --lines build what the document builds; each
// line says first what it is, and the lines stand in the document's order.
TEST_F(ZrnBuildTest, TheJsonLinesBuildWhatTheDocumentBuilds) {
    const std::string sPath = std::string(VEDAVAD_EXAMPLE_DIRECTORY) + "/example.zrn";
    const std::string sLines = JsonLinesOf(sPath);
    BuiltApplication fromLines = BuildFrom(sLines);
    ASSERT_EQ(fromLines.outcome.eKind, BuildOutcome::Kind::kBuilt) << fromLines.outcome.sError;
    EXPECT_EQ(fromLines.bytes, BuildFrom(JsonDocumentOf(sPath)).bytes);
    EXPECT_EQ(fromLines.bytes, ApplicationAsRead(sPath));

    const std::size_t uSecond = sLines.find('\n') + 1;
    const std::size_t uThird = sLines.find('\n', uSecond) + 1;
    const struct {
        const char* szWhat;
        std::string sLines;
        std::string sError;
    } cases[] = {
        {"a line that does not say what it is first",
         sLines.substr(0, uSecond) + "{\"kind\":\"password\"," + sLines.substr(uSecond + 17),
         "a line of JSON Lines says what it is first, in its member \"line\""},
        {"a record before the header", sLines.substr(uSecond, uThird - uSecond) + sLines,
         "/records: the document's header comes before its records"},
        {"a line of no kind", sLines.substr(0, uSecond) + "{\"line\":\"note\"}\n",
         "\"note\" is no line of zrn json --lines (header, record, end, function_usage, "
         "verdict)"},
        {"a header twice", sLines.substr(0, uSecond) + sLines,
         "the member \"format\" stands twice in the document"},
        {"a record's error, at its place in the document",
         sLines.substr(0, uSecond) + "{\"line\":\"record\",\"type\":99}\n",
         "/records/0/type: 99 is no record type of the format (2 to 38)"},
    };
    for (const auto& c : cases) {
        BuiltApplication built = BuildFrom(c.sLines);
        EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kRefused) << c.szWhat;
        EXPECT_EQ(built.outcome.sError, c.sError) << c.szWhat;
    }
}

// A name may begin with any byte but NUL, one that looks like a mark of the
// build's own included: beside its identifier it is still the same name.
TEST_F(ZrnBuildTest, NamesOfAnyBytesAreShownAsTheyAre) {
    WriteFile("odd.zrn", StandardFile({"\x01Name", std::string("\x01") + std::string(100, 'L')})
                             .Record(kFieldHelp, FieldHelpBody(1, "one"))
                             .Record(kFieldHelp, FieldHelpBody(2, "two"))
                             .End()
                             .Build());
    EXPECT_EQ(RoundTripFault("odd.zrn"), "");
}

// The document says which code page its strings came from, and the build
// writes them back in it: a DOS file described with -e cp850 comes back
// without -e. A code page that -e names instead is used, with a warning.
TEST_F(ZrnBuildTest, TheDocumentsCodePageIsTheBuilds) {
    const ByteVector file = StandardFile({"Gr\x94\xE1"
                                          "e",
                                          "Amount"})
                                .End()
                                .Build();
    WriteFile("dos.zrn", file);
    const std::string sDocument = JsonDocumentOf("dos.zrn", "cp850");
    ASSERT_NE(sDocument.find("\"encoding\":\"cp850\""), std::string::npos);
    ASSERT_NE(sDocument.find("Gr\xC3\xB6\xC3\x9F"
                             "e"),
              std::string::npos)
        << "Größe";
    BuiltApplication built = BuildFrom(sDocument);
    ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    EXPECT_TRUE(built.outcome.warnings.empty());
    EXPECT_EQ(built.bytes, AsText(file));

    BuiltApplication overridden = BuildFrom(sDocument, "cp1252");
    ASSERT_EQ(overridden.outcome.eKind, BuildOutcome::Kind::kBuilt);
    EXPECT_EQ(overridden.outcome.warnings,
              std::vector<std::string>{"/encoding: the document's strings came from cp850; they "
                                       "are written in cp1252, as -e says"});
    EXPECT_NE(overridden.bytes, AsText(file));
}

// Each value that the application could not hold, or that breaks the
// document's own shape, stops the build with one message at its place.
TEST_F(ZrnBuildTest, EachRefusalNamesItsPointerAndItsRule) {
    const std::string sDocument = NamesDocument(NamesFile());
    const struct {
        const char* szWhat;
        std::string sDocument;
        std::string sError;
    } cases[] = {
        {"cut short", sDocument.substr(0, sDocument.size() / 2), "the document is not JSON: "},
        {"followed by more", sDocument + "{}",
         "the document is not JSON: The document root must not be followed by other values."},
        {"not an object", "[]", "a document is a JSON object"},
        {"another format",
         Edited(sDocument, [](rapidjson::Document& d) { d["format"] = "urn:zrn:json:3"; }),
         "/format: zrn build reads documents of the format \"urn:zrn:json:4\", as zrn json "
         "writes them now"},
        {"a member twice", "{\"format\":\"urn:zrn:json:4\",\"format\":\"urn:zrn:json:4\"}",
         "the member \"format\" stands twice in the document"},
        {"a record's member twice",
         sDocument.substr(0, sDocument.find("\"code\":")) + "\"code\":1," +
             sDocument.substr(sDocument.find("\"code\":")),
         "/records/0: the member \"code\" stands twice in one object"},
        {"an unknown member",
         Edited(sDocument,
                [](rapidjson::Document& d) {
                    d["records"][0].AddMember("extra", 1, d.GetAllocator());
                }),
         "/records/0/extra: is not a member the format has here"},
        {"a member missing",
         Edited(sDocument, [](rapidjson::Document& d) { d["records"][0].RemoveMember("code"); }),
         "/records/0: has no member \"code\""},
        {"a number out of range",
         Edited(sDocument, [](rapidjson::Document& d) { d["records"][0]["code"] = 65536; }),
         "/records/0/code: must be an integer from 0 to 65535, not 65536"},
        {"a string for a number",
         Edited(sDocument, [](rapidjson::Document& d) { d["records"][0]["code"] = "1"; }),
         "/records/0/code: must be an integer from 0 to 65535, not a string"},
        {"no record type",
         Edited(sDocument, [](rapidjson::Document& d) { d["records"][0]["type"] = 39; }),
         "/records/0/type: 39 is no record type of the format (2 to 38)"},
        {"a character the code page lacks",
         Edited(sDocument,
                [](rapidjson::Document& d) {
                    SetString(d, RecordOfKind(d, "field_names")["fields"][0], "name",
                              "snow \xE2\x98\x83");
                }),
         "/records/2/fields/0/name: the character at byte 5 has no byte in Windows-1252 (the "
         "file's code page; -e names another)"},
        {"a string too long",
         Edited(sDocument,
                [](rapidjson::Document& d) {
                    SetString(d, RecordOfKind(d, "field_names")["fields"][1], "name",
                              std::string(32768, 'n'));
                }),
         "/records/2/fields/1/name: is 32768 bytes long in Windows-1252; a string holds at "
         "most 32767"},
        {"a carriage return",
         Edited(sDocument,
                [](rapidjson::Document& d) {
                    SetString(d, RecordOfKind(d, "form_names")["forms"][0], "name", "a\rb");
                }),
         "/records/1/forms/0/name: a string of the file holds no carriage return: its line "
         "ends are written as the record's \"line_ends\" says"},
        {"a version the analyser does not read",
         Edited(sDocument, [](rapidjson::Document& d) { d["header"]["version"] = 21; }),
         "/header/version: 21 is a version the analyser does not read (20 at most)"},
        {"no end", Edited(sDocument, [](rapidjson::Document& d) { d.RemoveMember("end"); }),
         "the document has no \"end\": it describes no whole application (a damaged file's "
         "document ends where the analyser stopped)"},
        {"a tail that is not base64",
         Edited(sDocument, [](rapidjson::Document& d) { d["end"]["tail"] = "AAA"; }),
         "/end/tail: is not base64 (from character 3)"},
        {"nested deeper than the format",
         std::string("{\"format\":\"urn:zrn:json:4\",\"file\":") + std::string(40, '[') +
             std::string(40, ']') + "}",
         "the document is nested deeper than the format ever is"},
    };
    for (const auto& c : cases) {
        BuiltApplication built = BuildFrom(c.sDocument);
        EXPECT_EQ(built.outcome.eKind, BuildOutcome::Kind::kRefused) << c.szWhat;
        EXPECT_TRUE(built.outcome.sError.starts_with(c.sError))
            << c.szWhat << ": " << built.outcome.sError;
        EXPECT_FALSE(c.sError.empty()) << c.szWhat << ": " << built.outcome.sError;
    }
}

// A record whose bytes its fields cannot say (a name with a carriage return
// that is not before a line feed) is written from its body; an edit of its
// fields is refused, not dropped, and leaving out its body writes it from
// the edited fields.
TEST_F(ZrnBuildTest, ARecordWrittenFromItsBodyRefusesAnEditOfItsFields) {
    const ByteVector file = StandardFile({"Na\rme", "Amount"}).End().Build();
    const std::string sDocument = NamesDocument(file);
    rapidjson::Document parsed;
    parsed.Parse(sDocument.c_str());
    const rapidjson::Value& names = RecordOfKind(parsed, "field_names");
    ASSERT_TRUE(names.HasMember("body"));
    ASSERT_TRUE(names.HasMember("fields_digest"));
    EXPECT_EQ(BuildFrom(sDocument).bytes, AsText(file));

    const auto rename = [](rapidjson::Document& d) {
        SetString(d, RecordOfKind(d, "field_names")["fields"][1], "name", "Total");
    };
    BuiltApplication refused = BuildFrom(Edited(sDocument, rename));
    EXPECT_EQ(refused.outcome.eKind, BuildOutcome::Kind::kRefused);
    EXPECT_TRUE(refused.outcome.sError.starts_with(
        "/records/2/fields_digest: the record's fields were edited, but the record is written "
        "from its \"body\""))
        << refused.outcome.sError;

    BuiltApplication fromFields = BuildFrom(Edited(sDocument, [&](rapidjson::Document& d) {
        rename(d);
        RecordOfKind(d, "field_names").RemoveMember("body");
        RecordOfKind(d, "field_names").RemoveMember("fields_digest");
    }));
    ASSERT_EQ(fromFields.outcome.eKind, BuildOutcome::Kind::kBuilt) << fromFields.outcome.sError;
    EXPECT_EQ(fromFields.bytes, AsText(StandardFile({"Name", "Total"}).End().Build()));
}

// DOS line ends are kept as the record's line_ends, and a name edited in a
// record of them gets them too.
TEST_F(ZrnBuildTest, DosLineEndsFollowAnEditedName) {
    const ByteVector file = StandardFile({"Two\r\nlines", "Amount"}).End().Build();
    const std::string sDocument = NamesDocument(file);
    ASSERT_NE(sDocument.find("\"line_ends\":\"crlf\""), std::string::npos);
    EXPECT_EQ(BuildFrom(sDocument).bytes, AsText(file));
    BuiltApplication edited = BuildFrom(Edited(sDocument, [](rapidjson::Document& d) {
        SetString(d, RecordOfKind(d, "field_names")["fields"][0], "name", "Three\nlines\nnow");
    }));
    ASSERT_EQ(edited.outcome.eKind, BuildOutcome::Kind::kBuilt) << edited.outcome.sError;
    EXPECT_EQ(edited.bytes,
              AsText(StandardFile({"Three\r\nlines\r\nnow", "Amount"}).End().Build()));
}

// What is shown and derived (a record's kind and title) may be left out; an
// edited one gets a warning at its place, and the build writes what it
// derives.
TEST_F(ZrnBuildTest, AnEditedShownValueIsWarnedOfNotWritten) {
    const ByteVector file = NamesFile();
    const std::string sDocument = NamesDocument(file);
    BuiltApplication built = BuildFrom(Edited(sDocument, [](rapidjson::Document& d) {
        SetString(d, d["records"][0], "title", "MY record");
        d["records"][1].RemoveMember("kind");
        d["records"][1].RemoveMember("offset");
        d["records"][1].RemoveMember("length");
        d["records"][2]["length"] = 1;
    }));
    ASSERT_EQ(built.outcome.eKind, BuildOutcome::Kind::kBuilt) << built.outcome.sError;
    EXPECT_EQ(built.bytes, AsText(file));
    ASSERT_EQ(built.outcome.warnings.size(), 1U);
    EXPECT_EQ(built.outcome.warnings[0],
              "/records/0/title: \"MY record\" is shown, not read: the build writes \"PASSWORD "
              "record\"");
}

// The second guard: records that each pass the build's own rules but do
// not make a sound application (an IGNORE_REMOTE value the analyser
// refuses) are not written: nothing is left under the name.
TEST_F(ZrnBuildTest, WhatTheAnalyserWouldNotAcceptIsNeverWritten) {
    const std::string sDocument = Edited(NamesDocument(NamesFile()), [](rapidjson::Document& d) {
        RecordOfKind(d, "ignore_remote")["ignore_remote"] = 2;
    });
    std::filesystem::create_directory("out");
    WriteFile("app.json", ByteVector(sDocument.begin(), sDocument.end()));
    ChildResult run = RunZrn({"build", "-o", "out/app.zrn", "app.json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "zrn: app.json: the records do not make a sound application: invalid Ignore Remote "
              "Requests -- 2 (record of type 2 at offset 80)\n");
    EXPECT_TRUE(std::filesystem::is_empty("out"));
}

// The command: a file under -o, or standard output; its exit statuses; no
// output over the document it reads; a refusal leaves nothing behind.
TEST_F(ZrnBuildTest, TheCommandWritesOnlyWholeSoundFiles) {
    const ByteVector file = NamesFile();
    const std::string sDocument = NamesDocument(file);
    WriteFile("app.json", ByteVector(sDocument.begin(), sDocument.end()));
    ::chmod("app.json", 0640);

    ChildResult built = RunZrn({"build", "-o", "app.zrn", "app.json"});
    EXPECT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors, "");
    EXPECT_EQ(ReadFile("app.zrn"), file);
    struct stat st {};
    ::stat("app.zrn", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640U & ~0022U & (st.st_mode | 0777));

    ChildResult toOutput = RunZrn({"build", "app.json"});
    EXPECT_EQ(toOutput.status, 0);
    EXPECT_EQ(toOutput.output, AsText(file));

    // The document may not be replaced by what is built from it.
    ChildResult overInput = RunZrn({"build", "-o", "app.json", "app.json"});
    EXPECT_EQ(overInput.status, 2);
    EXPECT_EQ(overInput.errors, "zrn: app.json: is the document being read\n");
    EXPECT_EQ(ReadFile("app.json"), ByteVector(sDocument.begin(), sDocument.end()));

    const std::string sBad = Edited(sDocument, [](rapidjson::Document& d) {
        d["records"][0].AddMember("extra", 1, d.GetAllocator());
    });
    WriteFile("bad.json", ByteVector(sBad.begin(), sBad.end()));
    std::filesystem::remove("app.zrn");
    ChildResult refused = RunZrn({"build", "-o", "app.zrn", "bad.json"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors,
              "zrn: bad.json: /records/0/extra: is not a member the format has here\n");
    EXPECT_FALSE(std::filesystem::exists("app.zrn"));

    const struct {
        std::vector<std::string> args;
        std::string sErrors;
    } usage[] = {
        {{"build", "--bogus"}, "zrn: build: unknown option '--bogus' (try 'zrn help build')\n"},
        {{"build", "a.json", "b.json"},
         "zrn: build: give one document at most (try 'zrn help build')\n"},
        {{"build", "-e", "utf-16", "app.json"},
         "zrn: build: encoding 'utf-16' does not read ASCII as ASCII; only code pages that do "
         "can be read\n"},
        {{"build", "-o", "x.zrn", "missing.json"},
         "zrn: missing.json: No such file or directory\n"},
    };
    for (const auto& c : usage) {
        ChildResult run = RunZrn(c.args);
        EXPECT_EQ(run.status, 2) << c.args.back();
        EXPECT_EQ(run.errors, c.sErrors);
    }
    EXPECT_FALSE(std::filesystem::exists("x.zrn"));
}

// zrn json app.zrn | zrn build -o app.zrn: the file being described is
// replaced only when the new one is whole, never truncated while it is read.
TEST_F(ZrnBuildTest, APipeBackOntoItsOwnFileReplacesItWhole) {
    const ByteVector file = NamesFile();
    WriteFile("app.zrn", file);
    ChildResult run = RunProgram("/bin/sh", {"sh", "-c",
                                             std::string(ZRN_BINARY) + " json app.zrn | " +
                                                 ZRN_BINARY + " build -o app.zrn -"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile("app.zrn"), file);
}

}  // namespace
}  // namespace zrn
