/*
 * Points a Windows program's output at the console it was started from and switches that console
 * to UTF-8 until exit; on other systems the one function here does nothing.
 */
#include "cli/console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
#include <cstdlib>
#include <io.h>
#include <windows.h>
#endif

namespace ledterm {

#ifdef Q_OS_WIN
namespace {

UINT givenBack = 0;

void giveCodePageBack()
{
    SetConsoleOutputCP(givenBack);
}

bool writesTo(FILE *stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool isConsole(FILE *stream)
{
    DWORD mode = 0;
    return writesTo(stream) && GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode);
}

} // namespace

void prepareConsole(bool borrowParent)
{
    // Borrows only when neither stream has a handle: with just one redirected, as by > log.txt,
    // both stay as they are.
    if (borrowParent && !writesTo(stdout) && !writesTo(stderr) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        (void)std::freopen("CONOUT$", "w", stdout);
        (void)std::freopen("CONOUT$", "w", stderr);
    }
    if (!isConsole(stdout) && !isConsole(stderr))
        return;
    const UINT own = GetConsoleOutputCP();
    // A console at 852 goes to 65001 and gets 852 back at exit; one already at UTF-8 registers
    // nothing.
    if (own != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        givenBack = own;
        std::atexit(giveCodePageBack);
    }
}
#else
void prepareConsole(bool)
{
}
#endif

} // namespace ledterm
