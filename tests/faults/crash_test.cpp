// Kills the real exe in the middle of a job, looks at what is left, and runs the job again.
//
// A kill point is a line of the log and a delay after it, not a time since the start: that way a seed
// (TOVREL_SEED) hits the same steps again on a faster or a busier machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "hashing/sha256.h"
#include "operations/path_removal.h"
#include "support/require.h"
#include "support/scenes.h"
#include "support/updater_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr size_t kLargeFileSize = 16 * 1024 * 1024;
constexpr wchar_t kJobCompleted[] = L"[INFO] Update job completed successfully.";

// What stands at a path: a directory's tree, a file under the empty name, or nothing.
Tree ReadContent(const fs::path& path) {
    if (!fs::exists(path)) {
        return {};
    }
    return fs::is_directory(path) ? ReadTree(path) : Tree{{L"", ReadBytes(path)}};
}

void WriteContent(const fs::path& path, const Tree& content) {
    if (content.contains(L"")) {
        WriteBytes(path, content.at(L""));
    } else {
        WriteTree(content, path);
    }
}

Tree LargeFile(unsigned seed) {
    return {{L"", RandomBytes(kLargeFileSize, seed)}};
}

Tree ManyFiles(unsigned seed) {
    Tree tree;
    for (unsigned i = 0; i < 100; ++i) {
        tree[std::to_wstring(i % 10) + L"/" + std::to_wstring(seed + i)] = RandomBytes(20000, seed + i);
    }
    return tree;
}

struct Replacement {
    UpdateItem item;
    Tree oldContent;
    Tree newContent;

    fs::path Backup() const { return item.target.native() + L".bak"; }
};

// The time between one log line and the next.
struct Step {
    std::wstring line;
    uintmax_t logSize;
    Seconds duration;
};

struct KillPoint {
    Step step;
    Seconds delay;
};

// Every step is hit right at its start, where a file is copied before the much longer hashing, and the
// long ones again in proportion to their share of the time.
std::vector<KillPoint> ChooseKillPoints(const std::vector<Step>& steps, unsigned seed) {
    constexpr int kExtraPoints = 20;
    Seconds total{};
    for (const Step& step : steps) {
        total += step.duration;
    }
    std::vector<KillPoint> points;
    for (const Step& step : steps) {
        std::mt19937 random(seed + step.logSize);
        std::uniform_real_distribution fraction;
        points.push_back({step, std::min<Seconds>(step.duration, 2ms) * fraction(random)});
        for (int count = static_cast<int>(kExtraPoints * step.duration / total); count > 0; --count) {
            points.push_back({step, step.duration * fraction(random)});
        }
    }
    return points;
}

struct Crash : testing::Test {
    Crash() {
        for (const Replacement& r : replacements) {
            WriteContent(r.item.source, r.newContent);
            job.items.push_back(r.item);
        }
        std::wstring error;
        Require(ComputeFileSha256(job.items[0].source, job.items[0].expected_sha256, error), "hash a source");
    }

    void RestoreTheOldGame() const {
        RemoveRecursively(L"game");
        Require(!fs::exists(L"game"), "remove the game folder");
        for (const Replacement& r : replacements) {
            WriteContent(r.item.target, r.oldContent);
        }
    }

    Process StartJob() const {
        WriteBytes(sandbox.LogPath(), "");
        WriteBytes(L"job.json", JobText(job));
        return StartUpdater(L"--job job.json");
    }

    // Spins rather than sleeps: most steps take less than a timer tick.
    void WaitForLogSize(uintmax_t size) const {
        const auto deadline = Clock::now() + 30s;
        while (fs::file_size(sandbox.LogPath()) < size) {
            Require(Clock::now() < deadline, "see the log grow");
        }
    }

    // Runs the job once to learn its log, and again to time the steps of its items.
    std::vector<Step> MeasureSteps() const {
        RestoreTheOldGame();
        Require(CloseBox(StartJob()).exitCode == 0, "run the job undisturbed");
        const Lines lines = sandbox.Log();
        const auto first = std::ranges::find(lines, L"[INFO] Operation: replace_file");
        const auto last = std::ranges::find(lines, kJobCompleted);

        RestoreTheOldGame();
        const Process updater = StartJob();
        std::vector<Step> steps;
        uintmax_t logSize = 0;
        for (auto line = lines.begin(); line != last; ++line) {
            logSize += line->size() + 2;  // the lines are ASCII
            WaitForLogSize(logSize);
            const auto start = Clock::now();
            WaitForLogSize(logSize + 1);
            if (line >= first) {
                steps.push_back({*line, logSize, Clock::now() - start});
            }
        }
        CloseBox(updater);
        return steps;
    }

    void KillAt(const KillPoint& point) const {
        const Process updater = StartJob();
        WaitForLogSize(point.step.logSize);
        for (const auto end = Clock::now() + point.delay; Clock::now() < end;) {
        }
        updater.Kill();
    }

    // Returns whether the kill found a target half replaced, with the old content in the backup alone.
    bool ExpectNothingLost() const {
        bool halfReplaced = false;
        for (const Replacement& r : replacements) {
            const Tree target = ReadContent(r.item.target);
            if (target != r.oldContent && target != r.newContent) {
                halfReplaced = true;
                EXPECT_TRUE(ReadContent(r.Backup()) == r.oldContent) << r.item.target << " is lost";
            }
            EXPECT_TRUE(ReadContent(r.item.source) == r.newContent) << r.item.source << " was changed";
        }
        return halfReplaced;
    }

    void ExpectASecondRunCompletesTheJob() const {
        std::vector<bool> backupStays;
        for (const Replacement& r : replacements) {
            backupStays.push_back(fs::exists(r.Backup()) && !fs::exists(r.item.target));
        }
        EXPECT_EQ(CloseBox(StartJob()), (RunResult{kSuccessBox, 0}));
        for (size_t i = 0; i < replacements.size(); ++i) {
            const Replacement& r = replacements[i];
            EXPECT_TRUE(ReadContent(r.item.target) == r.newContent) << r.item.target << " is not updated";
            EXPECT_EQ(fs::exists(r.Backup()), backupStays[i]) << r.Backup();
        }
    }

    const Sandbox sandbox;
    const std::vector<Replacement> replacements = {
        {FileItem(L"staging\\a.asi", L"game\\a.asi"), LargeFile(1), LargeFile(2)},
        {TreeItem(L"staging\\mods", L"game\\mods"), ManyFiles(100), ManyFiles(150)},
        {FileItem(L"staging\\b.dll", L"game\\b.dll"), LargeFile(3), LargeFile(4)},
    };
    UpdateJob job = JobIn(sandbox);
};

int FailureCount() {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

}  // namespace

TEST_F(Crash, NothingIsLostAndASecondRunCompletesTheJob) {
    const unsigned seed = Setting("TOVREL_SEED", 1);
    const std::vector<KillPoint> points = ChooseKillPoints(MeasureSteps(), seed);
    int held = 0;
    int halfReplaced = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", killed " << point.delay.count()
                                        << " s after " << point.step.line);
        const int failuresBefore = FailureCount();
        RestoreTheOldGame();
        KillAt(point);
        halfReplaced += ExpectNothingLost();
        ExpectASecondRunCompletesTheJob();
        held += FailureCount() == failuresBefore;
    }
    EXPECT_GE(points.size(), 20u);
    EXPECT_GT(halfReplaced, 0) << "no kill came in the middle of a replacement";
    Figure() << "kill points tried: " << points.size() << ", held: " << held
             << ", with a target half replaced: " << halfReplaced << " (seed " << seed << ")\n";
}
