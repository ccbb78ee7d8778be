/*
 * Reaches the Linux host from a Windows program through functions that Wine exports from its DLLs.
 * WineExport looks them up at run time, and MakeLink combines HostPath and RunOnHost into an ln
 * command.
 */
#include "support/host.h"

#include <windows.h>

#include "support/require.h"

namespace fs = std::filesystem;

namespace {

template <typename Function>
Function WineExport(const wchar_t* module, const char* name) {
    const FARPROC address = GetProcAddress(GetModuleHandleW(module), name);
    Require(address != nullptr, std::string("find Wine's ") + name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

std::string HostPath(const fs::path& path) {
    const auto unixName = WineExport<char* (*)(const wchar_t*)>(L"kernel32", "wine_get_unix_file_name");
    char* const name = unixName(path.c_str());
    Require(name != nullptr, "map a path to the host");
    const std::string hostPath = name;
    // Wine allocates the name on the process heap and leaves it to the caller, so it is copied
    // first and then freed here.
    HeapFree(GetProcessHeap(), 0, name);
    return hostPath;
}

bool RunOnHost(const std::vector<std::string>& command) {
    const auto spawn = WineExport<LONG(WINAPI*)(const char* const*, int)>(L"ntdll", "__wine_unix_spawnvp");
    std::vector<const char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(argument.c_str());
    }
    // The list must end in a null pointer, as for execvp. Its pointers stay valid because the
    // strings belong to the caller's vector.
    arguments.push_back(nullptr);
    return spawn(arguments.data(), /*wait=*/TRUE) == 0;
}

void MakeLink(const fs::path& link, const fs::path& target) {
    Require(RunOnHost({"ln", "-s", HostPath(target), HostPath(link)}), "make a link");
}
