// Another process, a virus scanner for instance, holds a file open and shares it with nobody.
#include <gtest/gtest.h>

#include <optional>

#include "support/item_scene.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

// Set from inside the transaction, to take hold of a file that it has only just created.
std::optional<Process> lateHolder;

// Copies the tree until "z" fails it, then holds a file that was copied before.
bool CopyTreeThenHoldAFile(const fs::path& source, const fs::path& target, const fs::path& logPath,
                           std::wstring& error) {
    // Only the copy has to fail on "z", so this holder ends with the function, while the rollback
    // that follows meets the late one.
    const Process sourceHolder = HoldOpen(source / L"z");
    const bool copied = CopyDirectoryTree(source, target, logPath, error);
    // The holder is kept in a global because it must outlive this call and still be there when the
    // rollback tries to clear the target.
    lateHolder.emplace(HoldOpen(target / L"sub" / L"b"));
    return copied;
}

// The hash comes first, since a file shared with nobody could not be read for it. Its result is
// passed on unchanged, so the item fails on the digest and not on the hashing.
bool HashThenHoldTheFile(const std::wstring& path, std::wstring& digest, std::wstring& error) {
    const bool hashed = ComputeFileSha256(path, digest, error);
    lateHolder.emplace(HoldOpen(path));
    return hashed;
}

}  // namespace

TEST(HeldFile, StopsTheItemWithoutLosingContent) {
    const std::wstring cannotRemove = L"Cannot remove path: game\\t.bak error=" + Message(EACCES);
    // The rows follow the item's progress: no backup can be made, an old backup cannot be cleared,
    // the new backup cannot be deleted, a source cannot be read. In the third row the held file
    // moves along with its folder into the backup, and the new tree stays installed beside it.
    const struct {
        const wchar_t* held;
        Tree before;
        std::wstring error;
        Lines log;
        Tree after;
    } cases[] = {
        {L"game\\t",
         kOldFile,
         L"Cannot create backup: game\\t.bak error=" + Message(EIO),
         {kError},
         kOldFile},
        {L"game\\t.bak\\x", kOldFile + kLeftover, cannotRemove, {kError}, kOldFile + kLeftover},
        {L"game\\t\\a", kOldTree, cannotRemove, {kBackedUp, kError}, kInstalledTree + kOldTreeAsBackup},
        {L"new\\sub\\b",
         kOldTree,
         L"Cannot copy directory item: game\\t\\sub\\b error=" + Message(EACCES),
         {kBackedUp, kError, kFailed, kRestored},
         kOldTree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const Sandbox sandbox(kSources + c.before);
        const Process holder = HoldOpen(c.held);
        ExpectItem(sandbox, TreeItem(L"new", kTarget), c.error, c.log);
        // The holder has to go before the tree is read, because ReadTree could not open the held
        // file either.
        holder.Kill();
        EXPECT_EQ(ReadTree(), kSources + c.after);
    }
}

TEST(HeldFile, InTheNewTreeBlocksTheRollbackAndTheBackupStays) {
    const Tree sources = kSources + Tree{{L"new/z", "z"}};
    // The rollback removes the other copied files, so the held one and its folders are what is
    // left of the new tree.
    const Tree stuck = {{L"game/t/sub/b", "new b"}};
    // The error tells how far the rollback came: an old file cannot be moved onto the remaining
    // folder (EISDIR), and with no old content the removal itself is what gets reported.
    const struct {
        Tree before;
        Lines log;
        Tree backup;
    } cases[] = {
        {kOldTree, {kBackedUp, kError, kFailed, kRollbackFailed + Message(EACCES)}, kOldTreeAsBackup},
        {kOldFile, {kBackedUp, kError, kFailed, kRollbackFailed + Message(EISDIR)}, {{L"game/t.bak", "old"}}},
        {{},
         {kNoBackup, kError, kFailed, L"[ERROR] Cannot remove path: game\\t error=" + Message(EACCES)},
         {}},
    };
    for (const auto& c : cases) {
        const Sandbox sandbox(sources + c.before);
        ExpectItem(sandbox, TreeItem(L"new", kTarget),
                   L"Cannot copy directory item: game\\t\\z error=" + Message(EACCES), c.log,
                   {.copyTree = CopyTreeThenHoldAFile});
        lateHolder.reset();
        EXPECT_EQ(ReadTree(), sources + stuck + c.backup);
    }
}

TEST(HeldFile, AsTheNewFileBlocksTheRollbackOfADirectory) {
    const Sandbox sandbox(kSources + kOldTree);
    ExpectItem(
        sandbox, FileItem(L"new.asi", kTarget, kWrongDigest), kMismatch,
        {kBackedUp, Expected(kWrongDigest), kActual, kError, kFailed, kRollbackFailed + Message(ENOTDIR)},
        {.hashFile = HashThenHoldTheFile});
    // Lets go of the new file, so that its content can be compared below.
    lateHolder.reset();
    EXPECT_EQ(ReadTree(), kSources + kInstalledFile + kOldTreeAsBackup);
}
