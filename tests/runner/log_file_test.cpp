/*
 * Checks AppendLogLine by the exact bytes and folders it leaves on disk. Each test works in a
 * Sandbox, where relative log paths land, and reads the result back with ReadBytes or ReadTree. A
 * failed write shows only as a line that is absent.
 */
#include "runner/log_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"
#include "support/sandbox.h"

using namespace std::string_literals;

// An unpaired surrogate has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
TEST(LogFile, WritesUtf8AndCrLfAndNothingElse) {
    const struct {
        const char* name;
        std::wstring line;
        std::string bytes;
    } cases[] = {
        {"Cyrillic", L"[INFO] \u042F", "[INFO] \xD0\xAF\r\n"},
        {"empty", L"", "\r\n"},
        {"line breaks are not translated", L"a\r\nb\nc", "a\r\nb\nc\r\n"},
        {"unpaired surrogate", L"a\xD800z", "a\xEF\xBF\xBDz\r\n"},
        {"zero", L"a\0b"s, "a\0b\r\n"s},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox;
        AppendLogLine(L"log.txt", c.line);
        EXPECT_EQ(ReadBytes(L"log.txt"), c.bytes) << c.name;
    }
}

TEST(LogFile, AppendsToAnEarlierLogThatAReaderHasOpen) {
    const Sandbox sandbox(Tree{{L"log.txt", "earlier\r\n"}});
    const std::ifstream reader("log.txt");
    AppendLogLine(L"log.txt", L"one");
    AppendLogLine(L"log.txt", L"two");
    EXPECT_EQ(ReadBytes(L"log.txt"), "earlier\r\none\r\ntwo\r\n");
}

TEST(LogFile, CreatesItsFoldersBeforeEveryLine) {
    const Sandbox sandbox;
    AppendLogLine(L"a\\b\\log.txt", L"one");
    // Moving the folders away between the calls shows that they are created for each line and not
    // just for the first.
    std::filesystem::rename(L"a", L"moved");
    AppendLogLine(L"a\\b\\log.txt", L"two");
    EXPECT_EQ(ReadTree(), (Tree{{L"moved/b/log.txt", "one\r\n"}, {L"a/b/log.txt", "two\r\n"}}));
}

TEST(LogFile, LineThatCannotBeWrittenIsLostSilently) {
    const Sandbox sandbox({{L"folder/", ""}, {L"log.txt", ""}});
    AppendLogLine(L"", L"no log path");
    AppendLogLine(L"folder", L"a folder");
    AppendLogLine(L"log.txt\\below\\log.txt", L"below a file");
    AppendLogLine(L"log.txt\0.old"s, L"a zero in the path");
    {
        // The holder is killed at the end of this block, which frees the file. The line "held"
        // must stay lost and not turn up with the next one.
        const Process holder = HoldOpen(L"log.txt");
        AppendLogLine(L"log.txt", L"held");
    }
    AppendLogLine(L"log.txt", L"free again");
    EXPECT_EQ(ReadTree(), (Tree{{L"folder/", ""}, {L"log.txt", "free again\r\n"}}));
}
