#include "operations/tree_copy.h"

#include <gtest/gtest.h>

#include "support/host.h"
#include "support/process.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const Tree kContent = {{L"a.txt", "a\r\n"}, {L"empty/", ""}, {L"sub/deep/b.bin", "b"}, {L"z", ""}};
const Tree kSource = Under(L"source", kContent);

void ExpectCopySucceeds(const Sandbox& sandbox, const fs::path& source, const fs::path& target) {
    std::wstring error = kStale;
    EXPECT_TRUE(CopyDirectoryTree(source, target, sandbox.LogPath(), error));
    EXPECT_EQ(error, kStale);
    EXPECT_EQ(sandbox.Log(), Lines{});
}

void ExpectCopyFails(const Sandbox& sandbox, const fs::path& source, const fs::path& target,
                     const std::wstring& expectedError) {
    std::wstring error = kStale;
    EXPECT_FALSE(CopyDirectoryTree(source, target, sandbox.LogPath(), error));
    EXPECT_EQ(error, expectedError);
    EXPECT_EQ(sandbox.Log(), Lines{L"[ERROR] " + expectedError});
}

}  // namespace

TEST(TreeCopy, ReproducesTheTreeHoweverTheSourceIsSpelled) {
    const Sandbox sandbox(kSource);
    SetFileAttributesW(L"source\\a.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    int number = 0;
    for (const fs::path& source : {fs::absolute(L"source"), {L"source\\"}, {L"./source/sub/.."}}) {
        SCOPED_TRACE(source.c_str());
        const fs::path target = L"source" + std::to_wstring(++number) + L"/new/parents";
        ExpectCopySucceeds(sandbox, source, target);
        EXPECT_EQ(ReadTree(target), kContent);
    }
}

TEST(TreeCopy, EmptySourceGivesAnEmptyTarget) {
    const Sandbox sandbox(Tree{{L"source/", ""}});
    ExpectCopySucceeds(sandbox, L"source", L"target");
    EXPECT_EQ(ReadTree(), (Tree{{L"source/", ""}, {L"target/", ""}}));
}

TEST(TreeCopy, OverwritesFilesButDeletesNothing) {
    const Sandbox sandbox(kSource + Tree{{L"target/a.txt", "older and longer"}, {L"target/mine", "m"}});
    ExpectCopySucceeds(sandbox, L"source", L"target");
    EXPECT_EQ(ReadTree(L"target"), (kContent + Tree{{L"mine", "m"}}));
}

TEST(TreeCopy, LinksBecomeRealCopiesUnderTheirOwnNames) {
    const Sandbox sandbox({{L"source/", ""}, {L"elsewhere/file", "x"}});
    MakeLink(L"source\\folder link", L"elsewhere");
    MakeLink(L"source\\file link", L"elsewhere\\file");
    ExpectCopySucceeds(sandbox, L"source", L"target");
    WriteBytes(L"elsewhere\\file", "changed afterwards");
    EXPECT_EQ(ReadTree(L"target"), (Tree{{L"folder link/file", "x"}, {L"file link", "x"}}));
}

TEST(TreeCopy, LinkIntoTheTargetIsFollowedUnlessItHoldsItsOwnDestination) {
    const Sandbox sandbox({{L"source/", ""}, {L"target/mine/file", "x"}});
    MakeLink(L"source\\mine too", L"target\\mine");
    ExpectCopySucceeds(sandbox, L"source", L"target");
    const Tree copied = {{L"mine/file", "x"}, {L"mine too/file", "x"}};
    EXPECT_EQ(ReadTree(L"target"), copied);

    MakeLink(L"source\\up", L"target");
    ExpectCopyFails(sandbox, L"source", L"target", L"Cannot read source directory: source");
    EXPECT_EQ(ReadTree(L"target"), (copied + Tree{{L"up/", ""}}));
}

TEST(TreeCopy, FailureIsReportedOnceAndWhatWasMadeStays) {
    const Tree inTheWay = {{L"file", "x"}, {L"blocked/sub", "x"}};
    const struct {
        std::wstring source;
        std::wstring target;
        std::wstring error;
        Tree made;
    } cases[] = {
        {L"source", L"file", L"Cannot create target directory: file error=" + Message(ENOTDIR), {}},
        {L"source", L"", L"Cannot create target directory:  error=" + Message(EINVAL), {}},
        {L"missing", L"target", L"Cannot read source directory: missing", {{L"target/", ""}}},
        {L"file", L"target", L"Cannot read source directory: file", {{L"target/", ""}}},
        {L"", L"target", L"Cannot read source directory: ", {{L"target/", ""}}},
        {L"file\0x"s, L"target", L"Cannot read source directory: file\0x"s, {{L"target/", ""}}},
        {L"source",
         L"target\0x"s,
         L"Cannot create target directory: target\0x error="s + Message(ENOENT),
         {}},
        {L"source", L"source/inner", L"Cannot read source directory: source", {{L"source/inner/", ""}}},
        {L"source",
         L"./blocked",
         L"Cannot copy directory item: ./blocked\\sub error=" + Message(ENOTDIR),
         {{L"blocked/a.txt", "a\r\n"}, {L"blocked/empty/", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.c_str());
        const Sandbox sandbox(kSource + inTheWay);
        ExpectCopyFails(sandbox, c.source, c.target, c.error);
        EXPECT_EQ(ReadTree(), kSource + inTheWay + c.made);
    }
}

TEST(TreeCopy, UnreadableFileIsReportedByItsDestination) {
    const Sandbox sandbox(kSource);
    const Process holder = HoldOpen(L"source\\sub\\deep\\b.bin");
    ExpectCopyFails(sandbox, L"source", L"target\\",
                    L"Cannot copy directory item: target\\sub\\deep\\b.bin error=" + Message(EACCES));
}

TEST(TreeCopy, UnlistableFolderIsReportedByTheSourceRoot) {
    const Sandbox sandbox(kSource);
    const Process holder = HoldOpen(L"source\\sub\\deep");
    ExpectCopyFails(sandbox, L"source", L"target", L"Cannot read source directory: source");
    EXPECT_EQ(ReadTree(L"target"), (Tree{{L"a.txt", "a\r\n"}, {L"empty/", ""}, {L"sub/deep/", ""}}));
}

TEST(TreeCopy, EntryThatIsListedButNotFoundIsNotSkipped) {
    const Sandbox sandbox(Tree{{L"source/", ""}});
    // Win32 drops the dot when it looks the name up.
    ASSERT_TRUE(RunOnHost({"touch", HostPath(L"source") + "/gone."}));
    ExpectCopyFails(sandbox, L"source", L"target",
                    L"Cannot copy directory item: target\\gone error=" + Message(ENOENT));
}

TEST(TreeCopy, EntryWithADeviceNameHasNoRelativePath) {
    const Sandbox sandbox(Tree{{L"source/", ""}});
    ASSERT_TRUE(RunOnHost({"touch", HostPath(L"source") + "/aux"}));
    ExpectCopyFails(sandbox, L"source", L"target", L"Cannot calculate relative path: source\\aux");
}
