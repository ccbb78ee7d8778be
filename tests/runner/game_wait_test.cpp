#include "runner/game_wait.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/process.h"
#include "support/scenes.h"

namespace {

constexpr DWORD kNever = MAXDWORD;
constexpr DWORD kGameId = 40;

// A game that ends at a given time on a clock that only sleeping advances. Times count from the start of
// the wait.
struct FakeWorld {
    DWORD firstTick = 0;
    DWORD gameEndsAt = kNever;
    DWORD closingTakes = 0;
    DWORD now = 0;
    std::vector<DWORD> lookTimes = {};
    std::vector<std::pair<DWORD, ProcessIds>> closeRequests = {};
};
FakeWorld world;

const WaitPlatform kFakePlatform = {
    .tickCount = [] { return world.firstTick + world.now; },
    .sleep = [](DWORD milliseconds) { world.now += milliseconds; },
    .findByName =
        [](const std::wstring& name) {
            world.lookTimes.push_back(world.now);
            return name == L"Game.exe" && world.now < world.gameEndsAt ? ProcessIds{kGameId} : ProcessIds{};
        },
    .isRunning = [](DWORD) { return world.now < world.gameEndsAt; },
    .closeWindows =
        [](const ProcessIds& owners) {
            world.closeRequests.emplace_back(world.now, owners);
            world.now += world.closingTakes;
        },
};

// The real processes and windows, with the first 30 seconds passing in a fraction of that.
WaitPlatform HurriedWin32Platform() {
    world = {};
    WaitPlatform platform = Win32WaitPlatform();
    platform.tickCount = kFakePlatform.tickCount;
    platform.sleep = [](DWORD milliseconds) {
        Sleep(world.now < 30000 ? 0 : milliseconds);
        world.now += milliseconds;
    };
    return platform;
}

// Waits for the game and returns the log after its first line.
Lines Wait(const Sandbox& sandbox, const std::wstring& name, DWORD id, const WaitPlatform& platform) {
    UpdateJob job = JobIn(sandbox);
    job.process_name = name;
    job.process_id = id;
    std::filesystem::remove(job.log_path);
    std::wstring error = kStale;
    const bool closed = WaitForGameToClose(job, error, platform);

    const Lines log = sandbox.Log();
    EXPECT_EQ(log.at(0), L"[INFO] Waiting for process: " + name);
    EXPECT_EQ(closed, log.back().starts_with(L"[INFO] "));
    EXPECT_EQ(error, closed ? kStale : kStillRunning);
    return {log.begin() + 1, log.end()};
}

const std::wstring kClosed = L"[INFO] Game process is closed.";
const std::wstring kClosedLate = L"[INFO] Game process closed after WM_CLOSE.";
const std::wstring kGaveUp = L"[ERROR] " + kStillRunning;

}  // namespace

TEST(GameWait, OutcomeDependsOnWhenTheGameEnds) {
    const struct {
        DWORD gameEndsAt;
        DWORD waitEndsAt;
        Lines log;
    } cases[] = {
        {0, 0, {kClosed}},
        {10001, 10250, {kClosed}},
        {29750, 29750, {kClosed}},
        {29751, 30000, {kClosedLate}},
        {30001, 30250, {kSendingClose, kClosedLate}},
        {34750, 34750, {kSendingClose, kClosedLate}},
        {34751, 35000, {kSendingClose, kGaveUp}},
    };
    const Sandbox sandbox;
    // The tick count wraps around never, in the first phase and in the second.
    for (const DWORD firstTick : {0u, MAXDWORD - 5000, MAXDWORD - 32000}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "first tick " << firstTick << ", game ends at " << c.gameEndsAt);
            world = {.firstTick = firstTick, .gameEndsAt = c.gameEndsAt};
            EXPECT_EQ(Wait(sandbox, L"Game.exe", 0, kFakePlatform), c.log);
            EXPECT_EQ(world.now, c.waitEndsAt);
            EXPECT_EQ(std::ssize(world.closeRequests), std::ranges::count(c.log, kSendingClose));
        }
    }
}

TEST(GameWait, LooksEvery250MsAndStartsTheSecondPhaseAfterTheCloseRequests) {
    const Sandbox sandbox;
    world = {.closingTakes = 100};
    Wait(sandbox, L"Game.exe", 0, kFakePlatform);

    std::vector<DWORD> expected;
    for (DWORD time = 0; time <= 30000; time += 250) {
        expected.push_back(time);
    }
    for (DWORD time = 30100; time < 35100; time += 250) {
        expected.push_back(time);
    }
    EXPECT_EQ(world.lookTimes, expected);
}

TEST(GameWait, ProcessIdBlocksBesideTheNameMatchesAndIsListedOnce) {
    const struct {
        std::wstring name;
        DWORD id;
        ProcessIds asked;
    } cases[] = {
        {L"Game.exe", 0, {kGameId}},
        {L"Game.exe", kGameId, {kGameId}},
        {L"Game.exe", 8, {kGameId, 8}},
        {L"other.exe", 8, {8}},
    };
    const Sandbox sandbox;
    for (const auto& c : cases) {
        world = {};
        Wait(sandbox, c.name, c.id, kFakePlatform);
        EXPECT_EQ(world.closeRequests, (decltype(world.closeRequests){{30000, c.asked}}));
    }
}

TEST(GameWaitOnWin32, OnlyVisibleWindowsOfNamedOrNumberedProcessesAreClosed) {
    const Sandbox sandbox;
    const Process first = StartGame(L"a\\Twin_Game.exe", OnClose::kQuit);
    const Process second = StartGame(L"b\\twin_game.EXE", OnClose::kQuit);
    const Process launcher = StartGame(L"launcher.exe", OnClose::kQuit);
    const Process bystander = StartGame(L"bystander.exe", OnClose::kQuit);

    EXPECT_EQ(Wait(sandbox, L"TWIN_GAME.exe", launcher.Id(), HurriedWin32Platform()),
              (Lines{kSendingClose, kClosedLate}));
    for (const wchar_t* program : {L"a\\Twin_Game.exe", L"b\\twin_game.EXE", L"launcher.exe"}) {
        EXPECT_EQ(ClosesReceived(program), "visible;") << program;
    }
    EXPECT_EQ(ClosesReceived(L"bystander.exe"), "");
}

TEST(GameWaitOnWin32, PartialNamesAndEndedProcessesDoNotBlock) {
    const Sandbox sandbox;
    const Process game = StartGame(L"a\\lone_game.exe", OnClose::kIgnore);
    for (const wchar_t* name : {L"lone_game", L"one_game.exe", L"a\\lone_game.exe", L"lone_game.exe2"}) {
        EXPECT_EQ(Wait(sandbox, name, 0, HurriedWin32Platform()), Lines{kClosed}) << name;
    }

    // Our handle keeps the id in use after the process has ended.
    game.Kill();
    for (const DWORD id : {game.Id(), DWORD{0x7FFFFFF0}}) {
        EXPECT_EQ(Wait(sandbox, L"lone_game.exe", id, HurriedWin32Platform()), Lines{kClosed}) << id;
    }
}
