#include "operations/path_removal.h"

#include <gtest/gtest.h>

#include "support/host.h"
#include "support/process.h"
#include "support/sandbox.h"

using namespace std::string_literals;

namespace {

const Tree kKept = {{L"kept.txt", "mine"}};

void ExpectRemovalFails(const Sandbox& sandbox, const std::wstring& path, int errorNumber) {
    std::wstring error = kStale;
    EXPECT_FALSE(RemovePathIfExists(path, sandbox.LogPath(), error));
    EXPECT_EQ(error, L"Cannot remove path: " + path + L" error=" + Message(errorNumber));
    EXPECT_EQ(sandbox.Log(), Lines{L"[ERROR] " + error});
}

}  // namespace

TEST(PathRemoval, RemovesWhatIsThereWithOneLineAndIsSilentOtherwise) {
    const struct {
        std::wstring path;
        Tree content;
    } cases[] = {
        {L"./file", {{L"file", "x"}}},
        {L"empty", {{L"empty/", ""}}},
        {L"empty ", {{L"empty/", ""}}},
        {L"tree\\",
         {{L"tree/a", "x"}, {L"tree/sub/deep/b", "x"}, {L"tree/sub/empty/", ""}, {L"tree/z", "x"}}},
        {L"missing", {}},
        {L"", {}},
        {L"*.txt", {}},
        {L"kept.txt\0.tmp"s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.c_str());
        const Sandbox sandbox(kKept + c.content);
        std::wstring error = kStale;
        EXPECT_TRUE(RemovePathIfExists(c.path, sandbox.LogPath(), error));
        EXPECT_EQ(error, kStale);
        EXPECT_EQ(sandbox.Log(), c.content.empty() ? Lines{} : Lines{L"[INFO] Removed path: " + c.path});
        EXPECT_EQ(ReadTree(), kKept);
    }
}

TEST(PathRemoval, StopsAtAReadOnlyFileAndNamesTheTopPath) {
    const Sandbox sandbox({{L"tree/a", "x"}, {L"tree/m/protected", "x"}, {L"tree/z", "x"}});
    MakeReadOnly(L"tree\\m\\protected");
    ExpectRemovalFails(sandbox, L"tree", EACCES);
    // Wine lists a folder in alphabetical order.
    EXPECT_EQ(ReadTree(), (Tree{{L"tree/m/protected", "x"}, {L"tree/z", "x"}}));
}

TEST(PathRemoval, StopsAtAFolderThatCannotBeListed) {
    const Sandbox sandbox(Tree{{L"tree/held/a", "x"}});
    const Process holder = HoldOpen(L"tree\\held");
    ExpectRemovalFails(sandbox, L"tree", EIO);
    EXPECT_EQ(ReadBytes(L"tree\\held\\a"), "x");
}

// Normalised, these would name "game" or "game\mods".
TEST(PathRemoval, TrailingBlanksAndDotsCostNoFile) {
    const Tree game = Under(L"game", kKept) + Under(L"game/mods", kKept);
    const Sandbox sandbox(game);
    for (const wchar_t* path : {L"game\\...", L"game\\ ", L"game\\mods ", L"game\\mods.."}) {
        std::wstring error;
        RemovePathIfExists(path, sandbox.LogPath(), error);
        ASSERT_EQ(ReadTree(), game) << path;
    }
}

// Wine 8 cannot delete the link itself, so only the safety of what it leads to can be checked here.
TEST(PathRemoval, NeverDeletesThroughALink) {
    for (const wchar_t* path : {L"tree", L"tree\\link", L"tree\\link\\"}) {
        const Sandbox sandbox(Under(L"saves", kKept) + Tree{{L"tree/", ""}});
        MakeLink(L"tree\\link", L"saves");
        std::wstring error;
        RemovePathIfExists(path, sandbox.LogPath(), error);
        EXPECT_EQ(ReadTree(L"saves"), kKept) << path;
    }
}
