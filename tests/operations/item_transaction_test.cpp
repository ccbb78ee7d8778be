#include "operations/item_transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "support/host.h"
#include "support/item_scene.h"
#include "support/process.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::wstring Upper(std::wstring text) {
    std::ranges::transform(text, text.begin(), std::towupper);
    return text;
}

}  // namespace

TEST(ItemTransaction, CommitLeavesExactlyTheNewContent) {
    const UpdateItem file = FileItem(L"new.asi", kTarget);
    const UpdateItem tree = TreeItem(L"new", kTarget);
    const Lines replaced = {kBackedUp, kBackupRemoved, kCompleted};
    const struct {
        const char* name;
        UpdateItem item;
        Tree before;
        Tree after;
        Lines log;
    } cases[] = {
        {"file over file", file, kOldFile, kInstalledFile, replaced},
        {"file over directory", file, kOldTree, kInstalledFile, replaced},
        {"tree over file", tree, kOldFile, kInstalledTree, replaced},
        {"tree replaces and never merges", tree, kOldTree, kInstalledTree, replaced},
        {"digest is ignored for a tree",
         {L"new", kTarget, L"replace_directory", kWrongDigest},
         kOldTree,
         kInstalledTree,
         replaced},
        {"new file in a new folder", file, {}, kInstalledFile, {kNoBackup, kCompleted}},
        {"upper-case digest",
         FileItem(L"new.asi", kTarget, Upper(kDigestOfNew)),
         kOldFile,
         kInstalledFile,
         {kBackedUp, Expected(Upper(kDigestOfNew)), kActual, kBackupRemoved, kCompleted}},
        {"leftover backup is removed before a new one", file, kOldFile + kLeftover, kInstalledFile,
         Lines{kBackupRemoved} + replaced},
        {"leftover backup stays without a target",
         tree,
         kLeftover,
         kInstalledTree + kLeftover,
         {kNoBackup, kCompleted}},
        {"bare file name is in the current directory",
         FileItem(L"new.asi", L"plugin.asi"),
         {{L"plugin.asi", "old"}},
         {{L"plugin.asi", "new"}},
         {L"[INFO] Backup path: plugin.asi.bak", L"[INFO] Removed path: plugin.asi.bak",
          L"[INFO] Operation completed: plugin.asi"}},
        {"source only begins like the backup path", FileItem(L"game\\t.bak2", kTarget),
         kOldFile + Tree{{L"game/t.bak2", "new"}}, kInstalledFile + Tree{{L"game/t.bak2", "new"}}, replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sandbox sandbox(kSources + c.before);
        ExpectItem(sandbox, c.item, L"", c.log);
        EXPECT_EQ(ReadTree(), kSources + c.after);
    }
}

TEST(ItemTransaction, FailureLeavesTheDiskAsItWas) {
    const Tree otherFile = {{L"game/other", "x"}};
    const std::wstring cannotCopy = L"Cannot copy file: game\\t error=";
    const std::wstring backupTaken = L"Cannot create backup: game\\t.bak error=" + Message(EEXIST);
    const std::wstring zeroEnd = L"\0x"s;
    const std::wstring zeroTarget = kTarget + zeroEnd;
    const std::wstring cannotCopyToZero = L"Cannot copy file: " + zeroTarget + L" error=" + Message(ENOENT);
    const std::wstring cannotCreateZero =
        L"Cannot create target directory: " + zeroTarget + L" error=" + Message(ENOENT);
    const struct {
        const char* name;
        UpdateItem item;
        Tree disk;
        std::wstring error;
        Lines log;
    } cases[] = {
        {"source absent",
         FileItem(L"absent", kTarget),
         kOldFile + kLeftover,
         L"Update source does not exist: absent",
         {kError}},
        {"operation in another letter case",
         {L"new.asi", kTarget, L"Replace_File", L""},
         kOldTree,
         L"Unsupported update operation: Replace_File",
         {kBackedUp, kFailed, kRestored}},
        {"digest mismatch",
         FileItem(L"new.asi", kTarget, kWrongDigest),
         kOldFile,
         kMismatch,
         {kBackedUp, Expected(kWrongDigest), kActual, kError, kFailed, kRestored}},
        {"digest with a blank, no backup",
         FileItem(L"new.asi", kTarget, kDigestOfNew + L" "),
         kLeftover,
         kMismatch,
         {kNoBackup, Expected(kDigestOfNew + L" "), kActual, kError, kFailed, kTargetRemoved}},
        {"directory as a file's source",
         FileItem(L"new", kTarget),
         kOldFile,
         cannotCopy + Message(ENOTSUP),
         {kBackedUp, kFailed, kRestored}},
        {"partial file, no backup",
         FileItem(kUnreadableFile, kTarget),
         otherFile,
         cannotCopy + Message(EIO),
         {kNoBackup, kFailed, kTargetRemoved}},
        {"file as a tree's source",
         TreeItem(L"new.asi", kTarget),
         kOldTree,
         L"Cannot read source directory: new.asi",
         {kBackedUp, kError, kFailed, kRestored}},
        {"file as a tree's source, no backup",
         TreeItem(L"new.asi", kTarget),
         otherFile,
         L"Cannot read source directory: new.asi",
         {kNoBackup, kError, kFailed, kTargetRemoved}},
        {"parent is a file",
         FileItem(L"new.asi", kTarget),
         {{L"game", "x"}},
         L"Cannot create target parent: game",
         {kNoBackup, kFailed}},
        {"target with a trailing separator",
         TreeItem(L"new", L"game\\t\\"),
         kOldTree,
         L"Cannot create backup: game\\t\\.bak error=" + Message(EIO),
         {kError}},

        // Overlapping paths, which must never cost the player a file.
        {"file onto itself",
         FileItem(kTarget, kTarget),
         kOldFile,
         cannotCopy + Message(ENOENT),
         {kBackedUp, kFailed, kRestored}},
        {"tree onto itself",
         TreeItem(L"./GAME/T/", kTarget),
         kOldTree,
         L"Cannot read source directory: ./GAME/T/",
         {kBackedUp, kError, kFailed, kRestored}},
        {"tree into itself",
         TreeItem(L"game", kTarget),
         kOldTree,
         L"Cannot read source directory: game",
         {kBackedUp, kError, kFailed, kRestored}},
        {"source is the backup path",
         FileItem(L"game/T.BAK", kTarget),
         kOldFile + Tree{{L"game/t.bak", "new"}},
         backupTaken,
         {kError}},
        {"source inside the backup path",
         FileItem(L"game\\t.bak\\x", kTarget),
         kOldFile + kLeftover,
         backupTaken,
         {kError}},

        // The platform would cut these paths off at the zero.
        {"zero in a file's source",
         FileItem(L"new.asi\0x"s, kTarget),
         kOldFile,
         L"Update source does not exist: new.asi\0x"s,
         {kError}},
        {"zero in a tree's source that leaves a file's name",
         TreeItem(L"new.asi\0x"s, kTarget),
         kOldTree,
         L"Update source does not exist: new.asi\0x"s,
         {kError}},
        {"zero in a file's target",
         FileItem(L"new.asi", zeroTarget),
         kOldFile,
         cannotCopyToZero,
         {kNoBackup + zeroEnd, kFailed}},
        {"zero in a file's target in a new folder",
         FileItem(L"new.asi", zeroTarget),
         {},
         cannotCopyToZero,
         {kNoBackup + zeroEnd, kFailed}},
        {"zero in a tree's target",
         TreeItem(L"new", zeroTarget),
         kOldTree + kLeftover,
         cannotCreateZero,
         {kNoBackup + zeroEnd, kError, kFailed}},
        {"zero in a tree's absent target",
         TreeItem(L"new.asi", zeroTarget),
         otherFile,
         cannotCreateZero,
         {kNoBackup + zeroEnd, kError, kFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sandbox sandbox(kSources + c.disk);
        ExpectItem(sandbox, c.item, c.error, c.log);
        EXPECT_EQ(ReadTree(), kSources + c.disk);
    }
}

TEST(ItemTransaction, TreeOntoItselfIsRecognisedThroughALink) {
    const Sandbox sandbox(kOldTree);
    MakeLink(L"alias", L"game");
    const std::wstring error = L"Cannot read source directory: alias\\t";
    ExpectItem(sandbox, TreeItem(L"alias\\t", kTarget), error, {kBackedUp, kError, kFailed, kRestored});
    EXPECT_EQ(Under(L"game", ReadTree(L"game")), kOldTree);
}

// Win32 creates such a target as "game\t", but finds nothing below the name as it is written.
TEST(ItemTransaction, TargetEndingInABlankOrDotsIsRolledBackOnEveryRun) {
    for (const std::wstring end : {L" ", L".."}) {
        const std::wstring target = kTarget + end;
        const std::wstring error = L"Cannot copy directory item: " + target + L"\\a error=" + Message(ENOENT);
        const struct {
            Tree disk;
            Lines log;
        } cases[] = {
            {kOldTree, {L"[INFO] Backup path: " + target + L".bak", kError, kFailed, kRestored + end}},
            {{{L"game/other", "x"}}, {kNoBackup + end, kError, kFailed, kTargetRemoved + end}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.log.front().c_str());
            const Sandbox sandbox(kSources + c.disk);
            for (int run = 0; run < 2; ++run) {
                ExpectItem(sandbox, TreeItem(L"new", target), error, c.log);
                EXPECT_EQ(ReadTree(), kSources + c.disk);
                fs::remove(sandbox.LogPath());
            }
        }
    }
}

TEST(ItemTransaction, SourceLinkToTheTargetOrAboveItIsRolledBack) {
    const struct {
        const wchar_t* link;
        const wchar_t* leadsTo;
    } cases[] = {{L"new\\up", L"game"}, {L"new\\up", L"game\\t"}, {L"new\\sub\\up", L"game\\t\\sub"}};
    const Tree game = kOldTree + Tree{{L"game/t/sub/b", "old b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadsTo);
        const Sandbox sandbox(kSources + game);
        MakeLink(c.link, c.leadsTo);
        ExpectItem(sandbox, TreeItem(L"new", kTarget), L"Cannot read source directory: new",
                   {kBackedUp, kError, kFailed, kRestored});
        EXPECT_EQ(Under(L"game", ReadTree(L"game")), game);
    }
}

TEST(ItemTransaction, BackupPathThatTheTargetLinksToIsNoLeftover) {
    const Sandbox sandbox(kSources + kOldTreeAsBackup);
    MakeLink(kTarget, L"game\\t.bak");
    ExpectItem(sandbox, TreeItem(L"new", kTarget),
               L"Cannot create backup: game\\t.bak error=" + Message(EEXIST), {kError});
    EXPECT_EQ(ReadTree(), kSources + kOldTree + kOldTreeAsBackup);
}

TEST(ItemTransaction, CopyThatCannotBeReadBackIsRolledBack) {
    const Sandbox sandbox(kSources + kOldFile);
    const ItemSteps steps = {
        .hashFile = [](const std::wstring& path, std::wstring& digest, std::wstring& error) {
            const Process holder = HoldOpen(path);
            return ComputeFileSha256(path, digest, error);
        }};
    const std::wstring error = L"Cannot verify copied file: Cannot open file: game\\t";
    ExpectItem(sandbox, FileItem(L"new.asi", kTarget, kDigestOfNew), error,
               {kBackedUp, kError, kFailed, kRestored}, steps);
    EXPECT_EQ(ReadTree(), kSources + kOldFile);
}

TEST(ItemTransaction, RollbackIsSkippedWhenTheBackupHasGone) {
    const Sandbox sandbox(kSources + kOldFile);
    const ItemSteps steps = {
        .hashFile = [](const std::wstring& path, std::wstring& digest, std::wstring& error) {
            fs::remove(L"game\\t.bak");
            return ComputeFileSha256(path, digest, error);
        }};
    ExpectItem(sandbox, FileItem(L"new.asi", kTarget, kWrongDigest), kMismatch,
               {kBackedUp, Expected(kWrongDigest), kActual, kError, kFailed,
                L"[WARN] Rollback skipped; backup does not exist: game\\t.bak"},
               steps);
    EXPECT_EQ(ReadTree(), (kSources + Tree{{L"game/", ""}}));
}
