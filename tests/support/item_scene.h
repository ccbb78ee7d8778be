#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "operations/item_transaction.h"
#include "support/scenes.h"

// The scene of the item tests: the sources "new.asi" and "new", the target "game\t", and its log lines.

inline const Tree kNewTree = {{L"a", "new a"}, {L"sub/b", "new b"}};
inline const Tree kSources = Tree{{L"new.asi", "new"}} + Under(L"new", kNewTree);

// What may stand at the target "game\t" and at its backup path.
inline const Tree kOldFile = {{L"game/t", "old"}};
inline const Tree kOldTree = {{L"game/t/a", "old a"}, {L"game/t/only old", "old"}};
inline const Tree kOldTreeAsBackup = {{L"game/t.bak/a", "old a"}, {L"game/t.bak/only old", "old"}};
inline const Tree kInstalledFile = {{L"game/t", "new"}};
inline const Tree kInstalledTree = Under(L"game/t", kNewTree);
inline const Tree kLeftover = {{L"game/t.bak/x", "leftover"}};

inline const std::wstring kTarget = L"game\\t";
inline const std::wstring kBackedUp = L"[INFO] Backup path: game\\t.bak";
inline const std::wstring kNoBackup = L"[INFO] Target does not exist, no backup needed: game\\t";
inline const std::wstring kBackupRemoved = L"[INFO] Removed path: game\\t.bak";
inline const std::wstring kTargetRemoved = L"[INFO] Removed path: game\\t";
inline const std::wstring kCompleted = L"[INFO] Operation completed: game\\t";
inline const std::wstring kRestored = L"[INFO] Rollback restored: game\\t";
inline const std::wstring kRollbackFailed = L"[ERROR] Rollback failed: ";
inline const std::wstring kActual = L"[INFO] Actual SHA256: " + kDigestOfNew;
inline const std::wstring kMismatch = L"Copied file SHA-256 mismatch: game\\t";

inline std::wstring Expected(const std::wstring& digest) {
    return L"[INFO] Expected SHA256: " + digest;
}

// In ExpectItem's lines these stand for "[ERROR] " and for "[ERROR] Operation failed: ", each followed by
// the expected error text.
inline const std::wstring kError = L"<error>";
inline const std::wstring kFailed = L"<failed>";

// Applies `item` and checks the result, the error text (empty: it must succeed) and the whole log, of
// which `lines` is the part after the opening lines.
inline void ExpectItem(const Sandbox& sandbox, const UpdateItem& item, const std::wstring& expectedError,
                       Lines lines, const ItemSteps& steps = {}) {
    std::ranges::replace(lines, kError, L"[ERROR] " + expectedError);
    std::ranges::replace(lines, kFailed, L"[ERROR] Operation failed: " + expectedError);

    std::wstring error = kStale;
    EXPECT_EQ(ApplyUpdateItem(item, sandbox.LogPath(), error, steps), expectedError.empty());
    EXPECT_EQ(error, expectedError.empty() ? kStale : expectedError);
    EXPECT_EQ(sandbox.Log(), OpeningLines(item) + lines);
}
