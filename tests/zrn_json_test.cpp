// zrn json against the analyser's own dump: for every record of the bundled
// example, each number and string that vedavad -d prints for the record
// appears, in the same order, among the values of the record's JSON object.
// Also the document's frame for repaired, protected and damaged files, the
// encodings, and the object code.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <functional>
#include <map>

#include "tests/support/form_builder.h"
#include "tests/support/link_builder.h"
#include "tests/support/objcode_builder.h"
#include "tests/support/run_harness.h"
#include "tests/support/verdict_files.h"
#include "tests/support/zrn_run.h"
#include "zrn/encoding.h"

namespace zrn {
namespace {

rapidjson::Document ParseJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text.substr(0, 200);
    return document;
}

// The scalars of a JSON value, depth first in member order: numbers in
// decimal, strings as they are, booleans as 1 and 0.
void Flatten(const rapidjson::Value& value, std::vector<std::string>& out) {
    if (value.IsObject()) {
        for (const auto& member : value.GetObject()) Flatten(member.value, out);
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) Flatten(element, out);
    } else if (value.IsString()) {
        out.emplace_back(value.GetString(), value.GetStringLength());
    } else if (value.IsBool()) {
        out.emplace_back(value.GetBool() ? "1" : "0");
    } else if (value.IsInt64()) {
        out.push_back(std::to_string(value.GetInt64()));
    } else if (value.IsUint64()) {
        out.push_back(std::to_string(value.GetUint64()));
    }
}

// Lines of the dump that carry no field of the JSON: separators, counts
// that JSON gives as the length of an array, the end marks of lists.
bool bSkippedLine(const std::string& line) {
    for (const char* mark : {"----------", "Number Of", "NumberOf", "-- EOP", "End of tree",
                             "<skipped", "end of picture formats"}) {
        if (line.find(mark) != std::string::npos) return true;
    }
    return false;
}

// The numbers (decimal, or 0x hexadecimal) and the strings framed by colons
// of one dump line, in order, the strings converted as zrn converts them.
void LineValues(const std::string& line, TextDecoder& decoder, std::vector<std::string>& out) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ':' && i + 1 < line.size() && line[i + 1] != ' ') {
            std::size_t end = line.rfind(':');
            if (end == i) end = line.size();
            std::string converted;
            decoder.ToUtf8(std::string_view(line).substr(i + 1, end - i - 1), converted);
            out.push_back(converted);
            i = end + 1;
            continue;
        }
        bool bStart = i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]));
        if (bStart && std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            unsigned long value = 0;
            if (line.compare(i, 2, "0x") == 0) {
                end = i + 2;
                while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])))
                    ++end;
                value = std::stoul(line.substr(i + 2, end - i - 2), nullptr, 16);
            } else {
                while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
                    ++end;
                value = std::stoul(line.substr(i, end - i));
            }
            if (end == line.size() ||
                (!std::isalnum(static_cast<unsigned char>(line[end])) && line[end] != '%')) {
                out.push_back(std::to_string(value));
            }
            i = end;
            continue;
        }
        ++i;
    }
}

// Strips the progress text in front of a title line.
std::string Unspun(std::string line) {
    if (line.starts_with("Working..")) line.erase(0, 9);
    std::size_t first = line.find_first_not_of("/\\");
    return first == std::string::npos ? std::string() : line.substr(first);
}

bool bSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t j = 0;
    for (const std::string& value : part) {
        while (j < whole.size() && whole[j] != value) ++j;
        if (j == whole.size()) return false;
        ++j;
    }
    return true;
}

using ZrnJsonTest = AnalyserTest;

TEST_F(ZrnJsonTest, EveryRecordHoldsWhatTheDumpPrintsForIt) {
    RunResult dump = Run({"-d", VEDAVAD_EXAMPLE});
    ASSERT_EQ(dump.status, 0) << dump.output;
    ChildResult json = RunZrn({"json", VEDAVAD_EXAMPLE});
    ASSERT_EQ(json.status, 0) << json.errors;
    rapidjson::Document document = ParseJson(json.output);
    const auto& records = document["records"].GetArray();
    std::vector<std::string> lines = Lines(dump.output);
    TextDecoder decoder;
    std::size_t line = 0;
    std::set<std::string> kinds;
    for (rapidjson::SizeType r = 0; r < records.Size(); ++r) {
        const std::string title = records[r]["title"].GetString();
        kinds.insert(records[r]["kind"].GetString());
        while (line < lines.size() && Unspun(lines[line]) != title) ++line;
        ASSERT_LT(line, lines.size()) << "no dump of record " << r << ", " << title;
        std::vector<std::string> printed;
        for (++line; line < lines.size(); ++line) {
            if (r + 1 < records.Size() &&
                Unspun(lines[line]) == records[r + 1]["title"].GetString()) {
                break;
            }
            if (lines[line] == "VEDAvad complete - No errors found") break;
            // A string that holds line ends goes on in the lines that follow,
            // which start with its text, not with a label's indentation.
            std::string whole = lines[line];
            while (line + 1 < lines.size() && !lines[line + 1].empty() &&
                   lines[line + 1][0] != ' ' &&
                   lines[line + 1] != "VEDAvad complete - No errors found" &&
                   (r + 1 >= records.Size() ||
                    Unspun(lines[line + 1]) != records[r + 1]["title"].GetString())) {
                whole += "\n" + lines[++line];
            }
            if (!bSkippedLine(whole)) LineValues(whole, decoder, printed);
        }
        std::vector<std::string> values;
        Flatten(records[r], values);
        std::string sPrinted, sValues;
        for (const auto& v : printed) sPrinted += "[" + v + "]";
        for (const auto& v : values) sValues += "[" + v + "]";
        EXPECT_TRUE(bSubsequence(printed, values)) << "record " << r << ", " << title << "\n"
                                                   << sPrinted << "\n"
                                                   << sValues;
    }
    // Every kind the example holds.
    for (const char* kind :
         {"password",         "form_names",     "field_names",     "font_names",   "ignore_remote",
          "color_palette",    "form_size",      "form_field",      "form_text",    "form_picture",
          "form_pattern",     "form_oval",      "form_line",       "form_table",   "field_tree",
          "field_event_tree", "stack_tree",     "form_tree",       "item_tree",    "field_value",
          "column_value",     "field_help",     "field_expect",    "dbase_link",   "tbrx_link",
          "btrieve_link",     "old_dbase_link", "dde_link",        "old_dde_link", "ascii_link",
          "ascii_link20",     "old_ascii_link", "link_information"}) {
        EXPECT_EQ(kinds.count(kind), 1U) << kind;
    }
    EXPECT_TRUE(document["function_usage"].IsArray());
    EXPECT_STREQ(document["verdict"]["verdict"].GetString(), "sound");
}

// The walk above is only as strong as the values it finds: a record whose
// JSON lacks a printed value, or holds it in another order, fails it.
TEST_F(ZrnJsonTest, TheWalkCatchesAMissingOrMovedValue) {
    TextDecoder decoder;
    std::vector<std::string> printed;
    LineValues("    FieldId:  3 :Unit Price:", decoder, printed);
    LineValues("    NodeDef:  0x42 -- Branch node, has child", decoder, printed);
    EXPECT_EQ(printed, (std::vector<std::string>{"3", "Unit Price", "66"}));
    EXPECT_TRUE(bSubsequence(printed, {"field_tree", "3", "Unit Price", "x", "66"}));
    EXPECT_FALSE(bSubsequence(printed, {"66", "3", "Unit Price"}));
    EXPECT_FALSE(bSubsequence(printed, {"3", "66"}));
}

// The one record of the model is cleared in place for every record: a
// record is described as it is when it is read alone, however full the
// records of its kind in front of it were.
TEST_F(ZrnJsonTest, ARecordIsDescribedAsAloneWhateverCameBeforeIt) {
    ExtendedLink full;
    full.type = kBtrieveLinkType;
    full.linkName = "Full";
    full.tableName = "T";
    full.index = "I";
    full.primaryTable = "P";
    full.dictionaryPath = "D";
    full.dataPath = "E";
    full.flags = 0x7F;
    full.mappings = {{"M", 1, 2, 1}, {"N", 2, 0, 0}};
    full.filters = {{"F", 1, 0, Elements({Name(2), Number("1"), Op(Add)})}};
    full.virtualFields = {{"V", 0, Elements({Number("2")}), 1}};
    ExtendedLink bare;
    bare.linkName = "Bare";
    const struct {
        const char* szWhat;
        unsigned first;
        Bytes firstBody;
        unsigned second;
        Bytes secondBody;
    } cases[] = {
        {"items", kFormTable,
         FormTable({.name = "Table", .rect = {1, 2, 3, 4}, .cellDepth = 5, .rows = 6},
                   {{.fieldId = 1, .width = 7, .properties = Properties({FormatFixed(2)})}},
                   Properties({BorderMask(5), FormatPicture("!X")})),
         kFormField, FormField(2, {8, 9, 10, 11}, Properties())},
        {"pictures and texts", kFormPicture,
         FormPicture({1, 1, 1, 1}, {BitmapEntry("a.bmp")}, Properties({FontProperty(1)})),
         kFormText, FormText("", {2, 2, 2, 2}, Properties())},
        {"trees", kFieldTree,
         OwnedTree(1, Tree({ConclusionNode(0, Code({Otherwise()}), Code({Name(1)})),
                            BranchNode(kHasChild, Code({Otherwise()}), 2)})),
         kStackTree, Tree({NullNode(0, Code({Otherwise()}))})},
        {"field data", kFieldExpect, FieldExpectBody(1, {NumberData("1"), TextData("t")}),
         kFieldHelp, FieldHelpBody(2, "")},
        {"links", kTbrxLink, TbrxLinkBody("L", "T", 1, {{"A", 1, 2}, {"B", 2, 1}}, "I"), kAsciiLink,
         AsciiLinkBody("", "", 0, {})},
        {"extended links", kLinkInformation, ExtendedLinkBody(full), kLinkInformation,
         ExtendedLinkBody(bare)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::string sDescriptions[2];
        for (int iAfter = 0; iAfter < 2; ++iAfter) {
            ZrnBuilder file = StandardFile();
            if (iAfter == 1) file.Record(c.first, c.firstBody);
            file.Record(c.second, c.secondBody);
            WriteFile("app.zrn", file.End().Build());
            ChildResult run = RunZrn({"json", "--object-code", "app.zrn"});
            ASSERT_EQ(run.status, 0) << run.errors;
            rapidjson::Document document = ParseJson(run.output);
            rapidjson::Value& last = document["records"][document["records"].Size() - 1];
            last.RemoveMember("offset");
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            last.Accept(writer);
            sDescriptions[iAfter] = buffer.GetString();
        }
        EXPECT_EQ(sDescriptions[1], sDescriptions[0]);
    }
}

// The bytes a picture entry passes over stand in base64 beside what is
// read of the entry: an OLE object's server data, and all the data of a
// format the analyser does not know, whose name is null.
TEST_F(ZrnJsonTest, ThePassedOverBytesOfAPictureAreInBase64) {
    const struct {
        Bytes entry;
        const char* szKey;
        const char* szBase64;
    } cases[] = {
        {OleEntry(Bytes{0x06, 0x00, 0x0D, 0x0A, 0xFF}, 1), "ole_server_data", "BgANCv8="},
        {OleEntry(Bytes(), 0), "ole_server_data", ""},
        {PictureEntry(7, 4, Bytes().Raw("abcd")), "data", "YWJjZA=="},
        {PictureEntry(0xFFFF, 0, Bytes()), "data", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szBase64);
        WriteFile("app.zrn", StandardFile()
                                 .Record(kFormPicture,
                                         FormPicture({1, 2, 3, 4}, {BitmapEntry("a.bmp"), c.entry},
                                                     Properties()))
                                 .End()
                                 .Build());
        ChildResult run = RunZrn({"json", "app.zrn"});
        ASSERT_EQ(run.status, 0) << run.errors;
        rapidjson::Document document = ParseJson(run.output);
        const rapidjson::Value& records = document["records"];
        const rapidjson::Value& pictures = records[records.Size() - 1]["pictures"];
        ASSERT_EQ(pictures.Size(), 2U);
        EXPECT_FALSE(pictures[0].HasMember("data"));
        EXPECT_FALSE(pictures[0].HasMember("ole_server_data"));
        ASSERT_TRUE(pictures[1].HasMember(c.szKey));
        EXPECT_STREQ(pictures[1][c.szKey].GetString(), c.szBase64);
        EXPECT_EQ(pictures[1]["picture_format_name"].IsNull(), std::string(c.szKey) == "data");
    }
}

TEST_F(ZrnJsonTest, RepairedProtectedAndDamagedFiles) {
    WriteFile("bad.zrn", StandardFile()
                             .Record(kFieldHelp, FieldHelpBody(1, "first"))
                             .Record(kFieldHelp, FieldHelpBody(7, "bad"))
                             .Record(kFieldHelp, FieldHelpBody(2, "second"))
                             .End()
                             .Build());
    ChildResult repaired = RunZrn({"json", "bad.zrn"});
    EXPECT_EQ(repaired.status, 1) << repaired.errors;
    rapidjson::Document document = ParseJson(repaired.output);
    const auto& records = document["records"].GetArray();
    ASSERT_EQ(records.Size(), 6U);
    EXPECT_STREQ(records[5]["help_text"].GetString(), "second");
    // The offset in the file as given, behind the dropped record.
    ZrnBuilder prefix = StandardFile()
                            .Record(kFieldHelp, FieldHelpBody(1, "first"))
                            .Record(kFieldHelp, FieldHelpBody(7, "bad"));
    EXPECT_EQ(records[5]["offset"].GetInt64(), static_cast<std::int64_t>(prefix.Offset()));
    EXPECT_STREQ(document["verdict"]["verdict"].GetString(), "repaired");
    EXPECT_STREQ(document["verdict"]["dropped"][0]["message"].GetString(), "Invalid FieldId -- 7");

    ByteVector cut = StandardFile().Record(kFieldHelp, FieldHelpBody(1, "whole")).End().Build();
    cut.resize(cut.size() - 9);  // into the help text
    WriteFile("cut.zrn", cut);
    ChildResult damaged = RunZrn({"json", "cut.zrn"});
    EXPECT_EQ(damaged.status, 4);
    document = ParseJson(damaged.output);
    EXPECT_EQ(document["records"].Size(), 4U);
    EXPECT_TRUE(document["function_usage"].IsNull());
    EXPECT_STREQ(document["verdict"]["error"].GetString(), "Premature end of file");

    ZrnBuilder locked(13);
    locked.PasswordFor("secret").FormNames({"Main"}).FieldNames({"Name"}).FontNames({});
    WriteFile("locked.zrn", locked.End().Build());
    ChildResult refused = RunZrn({"json", "locked.zrn"});
    EXPECT_EQ(refused.status, 2);
    document = ParseJson(refused.output);
    EXPECT_TRUE(document["header"].IsNull());
    EXPECT_EQ(document["records"].Size(), 0U);
    EXPECT_STREQ(document["verdict"]["verdict"].GetString(), "protected");

    ChildResult missing = RunZrn({"json", "missing.zrn"});
    EXPECT_EQ(missing.status, 8);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors, "zrn: missing.zrn: No such file or directory\n");
}

// Whatever the verdict, the document opens with the version of its format,
// the schema's $id, before the file.
TEST_F(ZrnJsonTest, EveryDocumentOpensWithItsFormat) {
    const struct {
        const char* szName;
        ByteVector bytes;
        int status;
    } cases[] = {
        {"sound.zrn", SoundFile(), 0},
        {"twice-bad.zrn", TwiceBadFile(), 1},
        {"locked.zrn", LockedFile(), 2},
        {"cut.zrn", CutFile(), 4},
    };
    for (const auto& c : cases) {
        WriteFile(c.szName, c.bytes);
        ChildResult run = RunZrn({"json", c.szName});
        EXPECT_EQ(run.status, c.status) << c.szName;
        EXPECT_TRUE(run.output.starts_with(
            std::string("{\"format\":\"urn:zrn:json:4\",\"file\":\"") + c.szName + "\","))
            << run.output.substr(0, 80);
    }
}

TEST_F(ZrnJsonTest, StringsAreConvertedFromTheirCodePage) {
    WriteFile("text.zrn", StandardFile()
                              .Record(kFieldHelp, FieldHelpBody(1, "\x80 caf\xe9 \x81 \x82"))
                              .End()
                              .Build());
    const struct {
        std::vector<std::string> options;
        std::string text;
    } cases[] = {
        {{}, "\xe2\x82\xac caf\xc3\xa9 \xc2\x81 \xe2\x80\x9a"},
        {{"--encoding", "cp437"}, "\xc3\x87 caf\xce\x98 \xc3\xbc \xc3\xa9"},
        {{"--encoding", "cp850"}, "\xc3\x87 caf\xc3\x9a \xc3\xbc \xc3\xa9"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("text.zrn");
        ChildResult run = RunZrn(args);
        ASSERT_EQ(run.status, 0) << run.errors;
        rapidjson::Document document = ParseJson(run.output);
        EXPECT_EQ(std::string(document["records"][4]["help_text"].GetString()), c.text)
            << (c.options.empty() ? "default" : c.options[1]);
    }
}

// Texts are written as they are when nothing in them is escaped, and through
// rapidjson's escaping otherwise: each byte that is escaped or converted, at
// every place of texts shorter and longer than a word, gives exactly what
// rapidjson's own writer gives for the converted text.
TEST_F(ZrnJsonTest, TextsAreEscapedAsRapidjsonEscapesThem) {
    const struct {
        char cByte;
        const char* szConverted;
    } bytes[] = {
        {'\x01', "\x01"}, {'\x08', "\x08"}, {'\t', "\t"},         {'\n', "\n"},
        {'\x1f', "\x1f"}, {' ', " "},       {'"', "\""},          {'\\', "\\"},
        {'/', "/"},       {'\x7f', "\x7f"}, {'\xe9', "\xc3\xa9"},
    };
    ZrnBuilder file = StandardFile();
    std::vector<std::string> expected;
    for (std::size_t uLength : {1u, 7u, 8u, 9u, 17u}) {
        for (const auto& b : bytes) {
            for (std::size_t uAt = 0; uAt < uLength; ++uAt) {
                std::string text(uLength, 'a' + static_cast<char>(uAt % 26));
                std::string converted = text;
                text[uAt] = b.cByte;
                converted.replace(uAt, 1, b.szConverted);
                file.Record(kFieldHelp, FieldHelpBody(1, text));
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                writer.String(converted.data(), static_cast<rapidjson::SizeType>(converted.size()));
                expected.push_back(std::string("\"help_text\":") + buffer.GetString());
            }
        }
    }
    // Texts longer than the writer puts into its block whole.
    for (const std::string& text : {std::string(20000, 'l'), std::string(20000, '"')}) {
        file.Record(kFieldHelp, FieldHelpBody(1, text));
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        expected.push_back(std::string("\"help_text\":") + buffer.GetString());
    }
    WriteFile("escapes.zrn", file.End().Build());
    ChildResult run = RunZrn({"json", "escapes.zrn"});
    ASSERT_EQ(run.status, 0) << run.errors;
    ParseJson(run.output);
    std::size_t uFrom = 0;
    for (const std::string& member : expected) {
        std::size_t uAt = run.output.find(member, uFrom);
        ASSERT_NE(uAt, std::string::npos) << member;
        uFrom = uAt + member.size();
        // The string ends there: the record's next member or its end follows.
        ASSERT_LT(uFrom, run.output.size());
        EXPECT_TRUE(run.output[uFrom] == ',' || run.output[uFrom] == '}') << member;
    }
}

// A name beside its identifier is written whole up to 256 bytes between its
// quotes, escapes and converted bytes counted as written; a longer one is
// cut at a character to the most that fits, and marked. The names record
// keeps it whole.
TEST_F(ZrnJsonTest, NamesBesideIdentifiersAreCutAt256WrittenBytes) {
    const struct {
        std::string sName;
        std::size_t uKept;  // the bytes of the name (in its code page) written
    } cases[] = {
        {std::string(256, 'a'), 256},
        {std::string(257, 'a'), 256},
        {std::string(32767, 'a'), 256},
        {std::string(128, '"'), 128},  // two bytes each: 256
        {std::string(129, '"'), 128},
        {std::string(300, '\x01'), 42},  // \u0001: six bytes each
        {std::string(43, '\x01'), 42},
        {std::string(42, '\x01'), 42},
        {std::string(85, '\x80'), 85},  // the euro sign: three bytes each
        {std::string(86, '\x80'), 85},
        {"b" + std::string(200, '\xe9'), 128},  // 1 + 127 x 2 bytes = 255
        {std::string(255, 'c') + "\t", 255},    // the escape would make 257
    };
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.sName);
    ZrnBuilder file = StandardFile(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        file.Record(kFieldHelp, FieldHelpBody(static_cast<unsigned>(i + 1), "h"));
    }
    WriteFile("names.zrn", file.End().Build());
    ChildResult run = RunZrn({"json", "names.zrn"});
    ASSERT_EQ(run.status, 0) << run.errors;
    rapidjson::Document document = ParseJson(run.output);
    const rapidjson::Value& records = document["records"];
    TextDecoder decoder;
    std::size_t uCase = 0;
    for (const auto& record : records.GetArray()) {
        if (std::string(record["kind"].GetString()) == "field_names") {
            // The names record holds every name whole.
            const rapidjson::Value& fields = record["fields"];
            ASSERT_EQ(fields.Size(), names.size());
            for (rapidjson::SizeType i = 0; i < fields.Size(); ++i) {
                std::string sWhole;
                decoder.ToUtf8(names[i], sWhole);
                EXPECT_EQ(fields[i]["name"].GetString(), sWhole);
            }
        }
        if (std::string(record["kind"].GetString()) != "field_help") continue;
        ASSERT_LT(uCase, std::size(cases));
        const auto& c = cases[uCase++];
        SCOPED_TRACE(uCase);
        std::string sKept;
        decoder.ToUtf8(c.sName.substr(0, c.uKept), sKept);
        EXPECT_EQ(
            std::string(record["field_name"].GetString(), record["field_name"].GetStringLength()),
            sKept);
        const bool bCut = c.uKept < c.sName.size();
        EXPECT_EQ(record.HasMember("field_name_truncated"), bCut);
        if (bCut) {
            EXPECT_TRUE(record["field_name_truncated"].GetBool());
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.String(sKept.data(), static_cast<rapidjson::SizeType>(sKept.size()));
        EXPECT_LE(buffer.GetSize(), 256U + 2U);
    }
    EXPECT_EQ(uCase, std::size(cases));
}

// Every expression is written by its elements, which the build writes it
// from; --object-code, which once asked for them, changes nothing.
TEST_F(ZrnJsonTest, ObjectCodeElementsAlwaysWritten) {
    ChildResult plain = RunZrn({"json", VEDAVAD_EXAMPLE});
    ChildResult listed = RunZrn({"json", "--object-code", VEDAVAD_EXAMPLE});
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(plain.output, listed.output);
    EXPECT_NE(listed.output.find("{\"kind\":\"expression\",\"text\":\"@ROUND(Quantity*Unit "
                                 "Price,2)\",\"elements\":["
                                 "{\"opcode\":24,\"name\":\"NAME\",\"field_id\":2,\"field_name\":"
                                 "\"Quantity\"},{\"opcode\":24,\"name\":\"NAME\",\"field_id\":3,"
                                 "\"field_name\":\"Unit Price\"},{\"opcode\":4,\"name\":\"OP_"
                                 "MULTIPLY\"},{\"opcode\":26,\"name\":\"NUMBER\",\"value\":\"2\"},"
                                 "{\"opcode\":23,\"name\":\"FUNCTION\",\"function_id\":"),
              std::string::npos)
        << listed.output.substr(0, 400);
}

// Every expression says what it is, first among its members, wherever it
// stands: a tree node's condition and conclusion, a filter, a virtual field;
// nothing else calls itself one.
TEST_F(ZrnJsonTest, EveryExpressionSaysItIsOne) {
    for (const char* szOption : {"--encoding=cp1252", "--object-code"}) {
        ChildResult run = RunZrn({"json", szOption, VEDAVAD_EXAMPLE});
        ASSERT_EQ(run.status, 0) << run.errors;
        rapidjson::Document document = ParseJson(run.output);
        std::map<std::string, int> counts;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& value) {
            if (value.IsArray()) {
                for (const auto& element : value.GetArray()) walk(element);
                return;
            }
            if (!value.IsObject()) return;
            for (const auto& member : value.GetObject()) {
                const std::string key = member.name.GetString();
                const rapidjson::Value& inner = member.value;
                const bool bExpression = inner.IsObject() && inner.HasMember("kind") &&
                                         inner["kind"].IsString() &&
                                         std::string(inner["kind"].GetString()) == "expression";
                const bool bExpressionKey = key == "condition" || key == "conclusion" ||
                                            key == "filter" || key == "virtual_field_expression";
                EXPECT_EQ(bExpression, bExpressionKey) << key;
                if (bExpression) {
                    ++counts[key];
                    EXPECT_STREQ(inner.MemberBegin()->name.GetString(), "kind");
                    EXPECT_TRUE(inner["text"].IsString());
                    EXPECT_TRUE(inner.HasMember("elements"));
                }
                walk(inner);
            }
        };
        walk(document["records"]);
        for (const char* szKey :
             {"condition", "conclusion", "filter", "virtual_field_expression"}) {
            EXPECT_GT(counts[szKey], 0) << szKey;
        }
    }
}

std::string ReadText(const std::string& path) {
    const ByteVector bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The text between a line's member "line" and its closing brace: the
// members that the document holds in its own place.
std::string LineMembers(const std::string& line, const std::string& kind) {
    const std::string start = "{\"line\":\"" + kind + "\",";
    EXPECT_TRUE(line.starts_with(start)) << line.substr(0, 80);
    EXPECT_TRUE(line.ends_with("}")) << line.substr(0, 80);
    if (!line.starts_with(start) || line.size() < start.size() + 1) return "";
    return line.substr(start.size(), line.size() - start.size() - 1);
}

// zrn json --lines writes the document line by line, byte for byte: the
// header line holds the document's format, file and header, each record
// line the record as the records array holds it, then the function usage
// and the verdict; each says first what it is. The exit status and the
// messages are the document's, whatever the verdict, and so is a document
// written to a file.
TEST_F(ZrnJsonTest, TheLinesHoldTheDocumentLineByLine) {
    WriteFile("sound.zrn", SoundFile());
    WriteFile("twice-bad.zrn", TwiceBadFile());
    WriteFile("locked.zrn", LockedFile());
    WriteFile("cut.zrn", CutFile());
    const struct {
        std::vector<std::string> args;  // after "json" and "--lines"
        int status;
    } cases[] = {
        {{VEDAVAD_EXAMPLE}, 0},
        {{"--object-code", VEDAVAD_EXAMPLE}, 0},
        {{"--encoding", "cp437", VEDAVAD_EXAMPLE}, 0},
        {{"sound.zrn"}, 0},
        {{"twice-bad.zrn"}, 1},
        {{"locked.zrn"}, 2},
        {{"cut.zrn"}, 4},
        {{"-o", "lines.json", "twice-bad.zrn"}, 1},
        {{"missing.zrn"}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildResult document = RunZrn(args);
        args.insert(args.begin() + 1, "--lines");
        ChildResult lines = RunZrn(args);
        EXPECT_EQ(document.status, c.status);
        EXPECT_EQ(lines.status, c.status);
        EXPECT_EQ(lines.errors, document.errors);
        if (c.args[0] == "-o") {
            EXPECT_EQ(lines.output, "");
            lines.output = ReadText("lines.json");
            args.erase(args.begin() + 1);
            RunZrn(args);
            document.output = ReadText("lines.json");
        }
        if (c.status == 8) {
            EXPECT_EQ(lines.output, "");
            continue;
        }
        ASSERT_TRUE(lines.output.ends_with("\n"));
        std::vector<std::string> values = Lines(lines.output);
        if (!values.empty() && values.back().empty()) values.pop_back();
        ASSERT_GE(values.size(), 3U);
        for (const std::string& value : values) ParseJson(value);
        // {"format":...,"file":...,"header":...,"records":[...],"end":{...},
        // "function_usage":...,"verdict":{...}}, each record on a line of
        // its own; a file whose scan did not reach the end record has no
        // end.
        const std::string& whole = document.output;
        std::string expected = "{" + LineMembers(values[0], "header") + ",\"records\":[";
        EXPECT_TRUE(values[0].starts_with("{\"line\":\"header\",\"format\":\"urn:zrn:json:4\","));
        ASSERT_TRUE(whole.starts_with(expected)) << whole.substr(0, 200);
        std::size_t uAt = expected.size();
        const bool bEnd =
            values.size() >= 4 && values[values.size() - 3].starts_with("{\"line\":\"end\",");
        const std::size_t uRecordLines = values.size() - (bEnd ? 4 : 3);
        for (std::size_t i = 1; i <= uRecordLines; ++i) {
            expected = (i > 1 ? ",\n{" : "\n{") + LineMembers(values[i], "record") + "}";
            ASSERT_EQ(whole.compare(uAt, expected.size(), expected), 0)
                << "record line " << i << ": " << values[i].substr(0, 120);
            uAt += expected.size();
        }
        expected = "\n]";
        if (bEnd) expected += ",\"end\":{" + LineMembers(values[values.size() - 3], "end") + "}";
        expected += "," + LineMembers(values[values.size() - 2], "function_usage") +
                    ",\"verdict\":{" + LineMembers(values.back(), "verdict") + "}}\n";
        EXPECT_EQ(whole.substr(uAt), expected);
        rapidjson::Document parsed = ParseJson(whole);
        EXPECT_EQ(parsed.HasMember("end"), bEnd);
        EXPECT_EQ(c.status == 0 || c.status == 1, bEnd);
        EXPECT_EQ(uRecordLines, parsed["records"].Size());
    }
}

// Wherever the JSON names a function (an element, the function usage, the
// verdict's warnings) it is its keyword alone, whether the analyser writes
// it with an opening parenthesis, with both, or with none; the analyser's
// listing and zrn check --json keep the analyser's form.
TEST_F(ZrnJsonTest, FunctionsAreNamedWithoutParentheses) {
    // @ROUND(@TODAY,@FUNCTION20(@FUNCTION200)): a current function with
    // arguments and one without, an obsolete one, one beyond the table.
    WriteFile(
        "functions.zrn",
        StandardFile()
            .Record(kFieldTree,
                    OwnedTree(1, Tree({ConclusionNode(0, Code({}),
                                                      Code({Function(148, 0), Function(200, 0),
                                                            Function(20, 1), Function(14, 2)}))})))
            .End()
            .Build());
    ChildResult run = RunZrn({"json", "--object-code", "functions.zrn"});
    ASSERT_EQ(run.status, 0) << run.errors;
    rapidjson::Document document = ParseJson(run.output);
    const rapidjson::Value& records = document["records"];
    const rapidjson::Value& conclusion = records[records.Size() - 1]["nodes"][0]["conclusion"];
    EXPECT_STREQ(conclusion["text"].GetString(), "@ROUND(@TODAY,@FUNCTION20(@FUNCTION200))");
    std::vector<std::string> names;
    for (const auto& element : conclusion["elements"].GetArray()) {
        names.emplace_back(element["function_name"].GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"@TODAY", "@FUNCTION200", "@FUNCTION20", "@ROUND"}));
    names.clear();
    for (const auto& use : document["function_usage"].GetArray()) {
        names.push_back(std::to_string(use["function_id"].GetUint()) + " " +
                        use["function_name"].GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"14 @ROUND", "20 @FUNCTION20", "148 @TODAY"}));
    const rapidjson::Value& warnings = document["verdict"]["warnings"];
    ASSERT_EQ(warnings.Size(), 1U);
    EXPECT_STREQ(warnings[0]["function_name"].GetString(), "@FUNCTION20");

    ChildResult check = RunZrn({"check", "--json", "functions.zrn"});
    EXPECT_NE(check.output.find("\"function_name\":\"@FUNCTION20\""), std::string::npos)
        << check.output;
    RunResult listing = Run({"-o", "functions.zrn"});
    for (const char* szLine : {"FUNCTION @ROUND(), argument count = 2",
                               "Warning:  Unrecognized function @FUNCTION20() used 1 time"}) {
        EXPECT_NE(listing.output.find(szLine), std::string::npos) << szLine << "\n"
                                                                  << listing.output;
    }
}

// A text whose carriage returns stood in front of every line feed has its
// key with _crlf beside it; one whose returns stood otherwise has its bytes
// beside it in base64; a text with none has neither.
TEST_F(ZrnJsonTest, LineEndsStandBesideTheTextsThatDoNotTellThem) {
    WriteFile("ends.zrn",
              StandardFile()
                  .Record(kFieldHelp, FieldHelpBody(1, "a\nb"))
                  .Record(kFieldHelp, FieldHelpBody(1, "a\r\nb"))
                  .Record(kFieldHelp, FieldHelpBody(1, "a\rb\r\n"))
                  .Record(kFieldValue, FieldValueBody(2, TypedValue(kUserSource, TextData("\r"))))
                  .Record(kDdeLink, DdeLinkBody("L\r\n", "S", "T\r", {{"R\r\n", 1}}))
                  .End()
                  .Build());
    ChildResult run = RunZrn({"json", "ends.zrn"});
    ASSERT_EQ(run.status, 0) << run.errors;
    rapidjson::Document document = ParseJson(run.output);
    const rapidjson::Value& records = document["records"];
    auto members = [](const rapidjson::Value& object) {
        std::map<std::string, std::string> found;
        for (const auto& member : object.GetObject()) {
            std::string sName = member.name.GetString();
            if (!sName.ends_with("_crlf") && !sName.ends_with("_stored")) continue;
            found[sName] = member.value.IsBool() ? (member.value.GetBool() ? "true" : "false")
                                                 : member.value.GetString();
        }
        return found;
    };
    using Found = std::map<std::string, std::string>;
    EXPECT_EQ(members(records[4]), Found{});
    EXPECT_EQ(members(records[5]), (Found{{"help_text_crlf", "true"}}));
    EXPECT_EQ(members(records[6]), (Found{{"help_text_stored", "YQ1iDQo="}}));
    EXPECT_EQ(members(records[7]["value"]), (Found{{"text_stored", "DQ=="}}));
    EXPECT_EQ(members(records[8]),
              (Found{{"link_name_crlf", "true"}, {"link_topic_stored", "VA0="}}));
    EXPECT_EQ(members(records[8]["imports"][0]), (Found{{"remote_item_crlf", "true"}}));
}

}  // namespace
}  // namespace zrn
