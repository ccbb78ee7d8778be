/*
 * Checks how LoadUpdateJob turns the text of a job file into an UpdateJob or an error text. Load
 * writes a text to job.json in a fresh Sandbox and expects it to be accepted, while LoadError
 * expects a refusal and leaves the scene to its caller. Both put kStale into the error string
 * first, so a reader that leaves the string untouched is noticed. The cases add members before or
 * after a small accepted text, and so show which occurrence of a key counts and which defect is
 * reported first.
 */
#include "runner/job_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/host.h"
#include "support/job_texts.h"
#include "support/sandbox.h"

using namespace std::string_literals;

namespace {

// The fragments have no outer braces and end in a comma, so a case can add members on either side.
// The reader accepts the text in this form.
const std::string kHead = R"("type": "t", "game_dir": "g", )";
const std::string kItem = R"({"source": "s", "target": "t", "operation": "o"})";
const std::string kItems = R"("items": [)" + kItem + "], ";
const std::string kMinimal = kHead + kItems;

// Success must also clear the error text: it goes in as kStale and has to come out empty.
UpdateJob Load(const std::string& text) {
    const Sandbox sandbox(Tree{{L"job.json", text}});
    UpdateJob job;
    std::wstring error = kStale;
    EXPECT_TRUE(LoadUpdateJob(L"job.json", job, error)) << text;
    EXPECT_EQ(error, L"") << text;
    return job;
}

std::wstring LoadError(const std::filesystem::path& path) {
    UpdateJob job;
    std::wstring error = kStale;
    EXPECT_FALSE(LoadUpdateJob(path, job, error));
    return error;
}

// Makes a list of the item's strings, so that one comparison covers them and a failure shows them
// together.
Lines Fields(const UpdateItem& item) {
    return {item.source, item.target, item.operation, item.expected_sha256};
}

}  // namespace

// Paths, spaces and letter case must come through unchanged, and the order of the keys must not
// matter. The empty target is accepted because its key has a string value, whereas a missing
// target is an incomplete item in FirstDefectDecidesTheErrorText.
TEST(JobFile, ReadsEveryKeyExactlyAsWritten) {
    const UpdateJob job = Load(R"({
        "cleanup": ["C:\\tmp\\staging", "../x"],
        "type": "self_update", "package_id": "tovrel", "game_dir": "C:/Игры\\SA\\",
        "process_name": "GTA_SA.EXE", "process_id": 1234, "log_path": "logs/u.txt", "unknown": [1, {}],
        "items": [
            {"source": " a ", "target": "b/../c", "operation": "replace_file", "expected_sha256": "AB "},
            {"operation": "anything", "target": "", "source": "d", "expected_sha256": null}
        ]
    })");
    EXPECT_EQ(job.type, L"self_update");
    EXPECT_EQ(job.package_id, L"tovrel");
    // The native strings are compared because path equality on Windows treats a slash and a
    // backslash as the same separator.
    EXPECT_EQ(job.game_dir.native(), L"C:/Игры\\SA\\");
    EXPECT_EQ(job.process_name, L"GTA_SA.EXE");
    EXPECT_EQ(job.process_id, 1234u);
    EXPECT_EQ(job.log_path.native(), L"logs/u.txt");
    ASSERT_EQ(job.items.size(), 2u);
    EXPECT_EQ(Fields(job.items[0]), (Lines{L" a ", L"b/../c", L"replace_file", L"AB "}));
    EXPECT_EQ(Fields(job.items[1]), (Lines{L"d", L"", L"anything", L""}));
    EXPECT_EQ(Lines(job.cleanup.begin(), job.cleanup.end()), (Lines{L"C:\\tmp\\staging", L"../x"}));
}

// Each case stands in front of kMinimal, which has a "type" of its own with the value "t". A
// result of "t" thus means that the case's text was passed over; another result means that the
// earlier key won, even from inside a nested object.
TEST(JobFile, KeyCountsAtItsFirstOccurrenceAndItsStringIsDecoded) {
    const struct {
        std::string before;
        std::wstring type;
    } cases[] = {
        {"\xEF\xBB\xBF", L"t"},
        {R"("type": "first" )", L"first"},
        {R"("nested": {"type": "inner"} )", L"inner"},
        {R"("Type": "other key" )", L"t"},
        {"\"type\" \t\n\v\f\r: \t\n\v\f\r\"spaced\"", L"spaced"},
        {R"("type": "")", L""},
        {R"("type": "\"\\\/\b\f\n\r\t")", L"\"\\/\b\f\n\r\t"},
        {R"("type": "\u00e9\u00C9\uD83D\uDE00\u00001")", L"\u00E9\u00C9\xD83D\xDE00\0"s + L"1"},
        {"\"type\": \"raw\n\0\""s, L"raw\n\0"s},
        {"\"type\": \"ANSI \xE9 \xC3\xA9\"", L"ANSI \u00E9 \u00C3\u00A9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.before + kMinimal).type, c.type) << c.before;
    }
}

// A bad or cut-off escape ends the value, and the part before it is kept: "ab\qc" gives "ab". If
// nothing was decoded, the default gta_sa.exe applies. Required strings are stricter, since a bad
// escape in type or game_dir refuses the whole job.
TEST(JobFile, OptionalStringKeepsWhatWasDecodedBeforeADefect) {
    const struct {
        std::string member;
        std::wstring processName;
    } cases[] = {
        {"", L"gta_sa.exe"},
        {R"("process_name": "")", L"gta_sa.exe"},
        {R"("process_name": null)", L"gta_sa.exe"},
        {R"("process_name": "ab\qc")", L"ab"},
        {R"("process_name": "ab\u12)", L"ab"},
        {R"("process_name": "ab\)", L"ab"},
        {R"("process_name": "unclosed)", L"unclosed"},
    };
    // The member is put last so that an unclosed string runs to the end of the file and not into
    // another key.
    for (const auto& c : cases) {
        EXPECT_EQ(Load(kMinimal + c.member).process_name, c.processName) << c.member;
    }
}

// Reading stops at the first character that is not a digit, so 12.9 gives 12, and a quote or a
// minus sign at the start gives 0. Larger numbers wrap at 32 bits: 4294967297 is 2^32 + 1 and
// gives 1.
TEST(JobFile, ProcessIdIsTheLeadingDigits) {
    const struct {
        std::string value;
        unsigned id;
    } cases[] = {
        {" 1234", 1234}, {"12.9", 12}, {"4294967295", 4294967295}, {"4294967297", 1}, {"\"7\"", 0},
        {"-5", 0},       {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(kMinimal + R"("process_id":)" + c.value).process_id, c.id) << c.value;
    }
}

// An empty or null log_path counts as missing. The default needs LOCALAPPDATA, with or without a
// trailing backslash; when that is empty or unset, the path stays empty and the job still loads.
TEST(JobFile, LogPathDefaultsToLocalAppData) {
    const struct {
        const wchar_t* variable;
        std::string member;
        std::wstring logPath;
    } cases[] = {
        {L"C:\\Данные", "", L"C:\\Данные\\Tovrel\\logs\\updater_log.txt"},
        {L"C:\\Data\\", R"("log_path": "")", L"C:\\Data\\Tovrel\\logs\\updater_log.txt"},
        {L"", "", L""},
        {nullptr, R"("log_path": null)", L""},
    };
    for (const auto& c : cases) {
        // A null pointer deletes the variable, which is a different state from an empty value.
        SetEnvironmentVariableW(L"LOCALAPPDATA", c.variable);
        EXPECT_EQ(Load(kMinimal + c.member).log_path.native(), c.logPath);
    }
}

// Braces, brackets and escaped quotes inside strings must not end an item. Commas between items
// are optional, and one after the last item is allowed. Within an item the first occurrence of a
// key counts again, so the nested "in" wins over the later "out".
TEST(JobFile, ItemsAreCutAtTheirOwnClosingBrace) {
    const struct {
        std::string elements;
        Lines sources;
    } cases[] = {
        {kItem + kItem, {L"s", L"s"}},
        {" " + kItem + " ,\n", {L"s"}},
        {R"({"source": "}\"{\\", "target": "]", "operation": "o"},)" + kItem, {L"}\"{\\", L"s"}},
        {R"({"x": {"source": "in"}, "y": [], "source": "out", "target": "t", "operation": "o"})", {L"in"}},
    };
    for (const auto& c : cases) {
        Lines sources;
        // The loop binds to a member of the temporary job, which keeps the whole job alive until
        // the loop ends.
        for (const UpdateItem& item : Load(kHead + R"("items": [)" + c.elements + "]").items) {
            sources.push_back(item.source);
        }
        EXPECT_EQ(sources, c.sources) << c.elements;
    }
}

// Cleanup is optional, so a value that does not start an array is ignored and not refused. Once an
// array has begun, its defects are errors, as the last cases of the next test show. Empty strings
// in it are kept as entries.
TEST(JobFile, CleanupIsEmptyUnlessItIsAnArray) {
    const struct {
        std::string value;
        Lines paths;
    } cases[] = {
        {"null", {}}, {R"("a")", {}}, {"", {}}, {"[ ]", {}}, {R"(["a" "b" , "",])", {L"a", L"b", L""}},
    };
    for (const auto& c : cases) {
        const UpdateJob job = Load(kMinimal + R"("cleanup": )" + c.value);
        EXPECT_EQ(Lines(job.cleanup.begin(), job.cleanup.end()), c.paths) << c.value;
    }
}

// The order of checks is type and game_dir, the items array, its items in turn, an empty list,
// then cleanup. Several cases hold two defects to pin this: with "items": [ ] and "cleanup": [1],
// the missing items are reported. A first "type" that is no string is not made good by the valid
// one after it, and the value "items" is taken for the key because it comes first.
TEST(JobFile, FirstDefectDecidesTheErrorText) {
    const std::string open = kHead + R"("items": [)";
    const struct {
        std::string text;
        std::wstring error;
    } cases[] = {
        {"", kNoTypeOrGameDir},
        {AsUtf16(kMinimal), kNoTypeOrGameDir},
        {R"("game_dir": "g", "items": [,)", kNoTypeOrGameDir},
        {R"("type": "t", )" + kItems, kNoTypeOrGameDir},
        {R"("type": 1, )" + kMinimal, kNoTypeOrGameDir},
        {R"("game_dir": "C:\Games", )" + kMinimal, kNoTypeOrGameDir},
        {R"("type": "\U0041", )" + kMinimal, kNoTypeOrGameDir},
        {R"("type": "\u0x41", )" + kMinimal, kNoTypeOrGameDir},
        {kHead, kNoItemsArray},
        {kHead + R"("items":)", kNoItemsArray},
        {kHead + R"("items": )" + kItem, kNoItemsArray},
        {R"("type": "items", )" + kMinimal, kNoItemsArray},
        {open, kInvalidItemsArray},
        {open + kItem + ", ", kInvalidItemsArray},
        {open + "," + kItem + "]", kInvalidItemObject},
        {open + kItem + ",," + kItem + "]", kInvalidItemObject},
        {open + "1]", kInvalidItemObject},
        {open + R"({"source": "s}])", kInvalidItemObject},
        {open + R"({"target": "t", "operation": "o"},)" + kItem + "]", kIncompleteItem},
        {open + R"({"source": "s", "operation": "o"}])", kIncompleteItem},
        {open + kItem + R"({"source": "s", "target": "t", "operation": null}])", kIncompleteItem},
        {open + R"( ], "cleanup": [1])", kNoItems},
        {kMinimal + R"("cleanup": ["a" )", kInvalidCleanup},
        {kMinimal + R"("cleanup": ["a",,"b"])", kInvalidCleanup},
        {kMinimal + R"("cleanup": ["a\q"])", kInvalidCleanup},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox(Tree{{L"job.json", c.text}});
        EXPECT_EQ(LoadError(L"job.json"), c.error) << c.text;
    }
}

// The paths fail at different stages: kUnreadableFile can be opened and fails only at the first
// read. A reader that checked just the opening would go on with an empty text and report a missing
// type.
TEST(JobFile, FileThatCannotBeReadIsReported) {
    const Sandbox sandbox(Tree{{L"folder/", ""}});
    for (const wchar_t* path : {L"missing.json", L"folder", kUnreadableFile}) {
        EXPECT_EQ(LoadError(path), L"Cannot open pending_update.json.") << path;
    }
}
