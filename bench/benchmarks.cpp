// Prints five figures, each against a baseline measured in the same run: absolute times on a shared
// machine are noise.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "hashing/sha256.h"
#include "operations/item_transaction.h"
#include "operations/tree_copy.h"
#include "runner/job_file.h"
#include "support/host.h"
#include "support/process.h"
#include "support/require.h"
#include "support/sandbox.h"
#include "support/updater_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr int kRounds = 7;

using Work = std::function<void()>;

// Writes a file and returns its digest.
std::wstring MakeFile(const fs::path& path, int mebibytes) {
    const std::string block = RandomBytes(kMiB);
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < mebibytes; ++i) {
        file << block;
    }
    file.close();
    std::wstring digest;
    std::wstring error;
    Require(file.good() && ComputeFileSha256(path, digest, error), "make a large file");
    return digest;
}

// Also lets the disk settle, so that no round pays for the writes of the one before.
void RemoveCopy() {
    Require(RunOnHost({"rm", "-rf", HostPath(L"copy")}) && RunOnHost({"sync", "-f", HostPath(L".")}),
            "remove the copy");
}

double SecondsOf(const Work& work) {
    RemoveCopy();
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The two take turns, and the round with the median ratio counts: a machine that slows down for a while
// then slows both alike.
void Compare(const char* name, double goal, const Work& ours, const Work& baseline) {
    struct Round {
        double ours;
        double baseline;

        double Ratio() const { return ours / baseline; }
    };
    std::vector<Round> rounds(kRounds);
    for (Round& round : rounds) {
        round = {SecondsOf(ours), SecondsOf(baseline)};
    }
    std::ranges::sort(rounds, {}, &Round::Ratio);
    const Round& median = rounds[kRounds / 2];
    std::printf("%-19s %5.2f x    goal <= %.2f  %-6s  %.3f s against %.3f s; rounds %.2f to %.2f\n", name,
                median.Ratio(), goal, Verdict(median.Ratio() <= goal), median.ours, median.baseline,
                rounds.front().Ratio(), rounds.back().Ratio());
}

void PlainCngLoop(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    Require(file != INVALID_HANDLE_VALUE, "open the file to hash");
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0);
    std::vector<UCHAR> chunk(65536);
    DWORD count = 0;
    while (ReadFile(file, chunk.data(), chunk.size(), &count, nullptr) && count > 0) {
        BCryptHashData(hash, chunk.data(), count, 0);
    }
    UCHAR digest[32];
    Require(BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0)), "hash with CNG");
    BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(provider, 0);
    CloseHandle(file);
}

void ApplyAndVerify(const std::wstring& digest) {
    std::wstring error;
    Require(ApplyUpdateItem({L"source", L"copy", L"replace_file", digest}, L"log.txt", error),
            "apply the item");
}

void MeasureLargeFile() {
    const Sandbox sandbox;
    const std::wstring digest = MakeFile(L"source", 512);
    Compare(
        "1. Copy and verify", 1.1, [&] { ApplyAndVerify(digest); },
        [] {
            Require(CopyFileW(L"source", L"copy", TRUE), "copy the file");
            PlainCngLoop(L"copy");
        });
    Compare(
        "2. Hash overhead", 1.05,
        [] {
            std::wstring actual;
            std::wstring error;
            Require(ComputeFileSha256(L"source", actual, error), "hash the file");
        },
        [] { PlainCngLoop(L"source"); });
}

// A peak never goes down, so each size gets a process of its own, which runs ReportPeakWorkingSet.
double PeakMebibytesToApply(int mebibytes) {
    const Sandbox sandbox;
    const Process child(BuiltProgram(L"benchmarks.exe"), MakeFile(L"source", mebibytes));
    Require(child.WaitForExit() == 0, "measure the working set");
    return std::stod(ReadBytes(L"peak.txt")) / kMiB;
}

void ReportPeakWorkingSet(const std::wstring& digest) {
    ApplyAndVerify(digest);
    PROCESS_MEMORY_COUNTERS counters{};
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), "query the working set");
    WriteBytes(L"peak.txt", std::to_string(counters.PeakWorkingSetSize));
}

void MeasureMemory() {
    const double large = PeakMebibytesToApply(1024);
    const double small = PeakMebibytesToApply(1);
    std::printf(
        "%-19s %+5.2f MiB  goal <  2.00  %-6s  %.2f MiB for 1 GiB against %.2f MiB for 1 MiB (%.2f x)\n",
        "3. Memory", large - small, Verdict(large - small < 2), large, small, large / small);
}

void MeasureTreeCopy() {
    const Sandbox sandbox;
    std::vector<std::wstring> names;
    for (int i = 0; i < 100; ++i) {
        names.push_back(L"\\" + std::to_wstring(i));
    }
    const std::string bytes = RandomBytes(2000);
    for (const std::wstring& folder : names) {
        for (const std::wstring& file : names) {
            WriteBytes(L"source" + folder + file, bytes);
        }
    }
    Compare(
        "4. Tree copy", 1.5,
        [] {
            std::wstring error;
            Require(CopyDirectoryTree(L"source", L"copy", L"log.txt", error), "copy the tree");
        },
        [&] {
            CreateDirectoryW(L"copy", nullptr);
            for (const std::wstring& folder : names) {
                CreateDirectoryW((L"copy" + folder).c_str(), nullptr);
                for (const std::wstring& file : names) {
                    Require(CopyFileW((L"source" + folder + file).c_str(), (L"copy" + folder + file).c_str(),
                                      TRUE),
                            "copy a file");
                }
            }
        });
}

// Work that loads a job of `itemCount` items until 100,000 items are read, so that times compare per item.
Work LoadJobsOf(size_t itemCount) {
    UpdateJob job;
    for (size_t i = 0; i < itemCount; ++i) {
        const std::wstring name = L"plugin" + std::to_wstring(1000000 + i) + L".asi";
        job.items.push_back(
            {L"C:\\staging\\" + name, L"C:\\game\\" + name, L"replace_file", std::wstring(64, L'a')});
    }
    const fs::path path = std::to_wstring(itemCount) + L".json";
    WriteBytes(path, JobText(job));
    return [=] {
        for (size_t read = 0; read < 100000; read += itemCount) {
            UpdateJob loaded;
            std::wstring error;
            Require(LoadUpdateJob(path, loaded, error) && loaded.items.size() == itemCount, "load the job");
        }
    };
}

void MeasureJobReader() {
    const Sandbox sandbox;
    const Work smallJobs = LoadJobsOf(1000);
    Compare("5. Job of 100,000", 2, LoadJobsOf(100000), smallJobs);
    Compare("   Job of 10,000", 2, LoadJobsOf(10000), smallJobs);
}

}  // namespace

int wmain(int count, wchar_t** arguments) try {
    if (count == 2) {
        ReportPeakWorkingSet(arguments[1]);
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    MeasureLargeFile();
    MeasureMemory();
    MeasureTreeCopy();
    MeasureJobReader();
    return 0;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
}
