/*
 * Replaces items whose source or old content is read-only, and looks at both the content and the
 * attribute afterwards. ExpectItem runs the item and compares error and log; the tree is then read
 * to see what was installed, kept or rolled back.
 */
#include <gtest/gtest.h>

#include "support/item_scene.h"
#include "support/process.h"

TEST(ReadOnly, SourceGivesAReadOnlyCopy) {
    const struct {
        UpdateItem item;
        const wchar_t* source;
        const wchar_t* copy;
    } cases[] = {
        {FileItem(L"new.asi", kTarget), L"new.asi", L"game\\t"},
        {TreeItem(L"new", kTarget), L"new\\sub\\b", L"game\\t\\sub\\b"},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox(kSources + kOldFile);
        MakeReadOnly(c.source);
        ExpectItem(sandbox, c.item, L"", {kBackedUp, kBackupRemoved, kCompleted});
        EXPECT_TRUE(IsReadOnly(c.copy));
        EXPECT_EQ(ReadBytes(c.copy), ReadBytes(c.source));
    }
}

// The attribute moves with the old tree into the backup, where it blocks the deletion. By then the
// new tree is in place, so the item reports an error but is not rolled back.
TEST(ReadOnly, FileInTheOldTreeKeepsTheBackupBesideTheNewContent) {
    const Sandbox sandbox(kSources + kOldTree);
    MakeReadOnly(L"game\\t\\a");
    ExpectItem(sandbox, TreeItem(L"new", kTarget),
               L"Cannot remove path: game\\t.bak error=" + Message(EACCES), {kBackedUp, kError});
    EXPECT_EQ(ReadTree(), kSources + kInstalledTree + kOldTreeAsBackup);
}

// The copy has inherited the attribute by the time its digest is found wrong, and the rollback
// must still clear it away, with or without an old file to restore.
TEST(ReadOnly, CopyThatFailsItsCheckIsRolledBack) {
    const struct {
        Tree before;
        std::wstring backupLine;
        std::wstring rollbackLine;
    } cases[] = {
        {kSources + kOldFile, kBackedUp, kRestored},
        {kSources + Tree{{L"game/", ""}}, kNoBackup, kTargetRemoved},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox(c.before);
        MakeReadOnly(L"new.asi");
        ExpectItem(sandbox, FileItem(L"new.asi", kTarget, kWrongDigest), kMismatch,
                   {c.backupLine, Expected(kWrongDigest), kActual, kError, kFailed, c.rollbackLine});
        EXPECT_EQ(ReadTree(), c.before);
    }
}

TEST(ReadOnly, HalfCopiedTreeIsRolledBackAndTheUsersFilesStayReadOnly) {
    // The added file puts a read-only copy into the same folder as the file that cannot be read.
    const Tree before = kSources + Tree{{L"new/sub/a", "new"}} + kOldTree;
    const Sandbox sandbox(before);
    const std::wstring readOnlyFiles[] = {L"new\\a", L"new\\sub\\a", L"game\\t\\a"};
    std::ranges::for_each(readOnlyFiles, MakeReadOnly);
    const Process holder = HoldOpen(L"new\\sub\\b");
    ExpectItem(sandbox, TreeItem(L"new", kTarget),
               L"Cannot copy directory item: game\\t\\sub\\b error=" + Message(EACCES),
               {kBackedUp, kError, kFailed, kRestored});
    holder.Kill();
    EXPECT_EQ(ReadTree(), before);
    // The tree comparison covers names and content, so the attribute is checked on its own.
    EXPECT_TRUE(std::ranges::all_of(readOnlyFiles, IsReadOnly));
}
