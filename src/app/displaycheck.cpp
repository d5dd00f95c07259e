/*
 * Looks for a reason not to complain, in order: a platform chosen in the environment, one chosen
 * by argument, then a display; the message is what remains when none is found.
 */
#include "app/displaycheck.h"

#include <cstring>

namespace ledterm {

QString noDisplayReason(int argc, char *argv[])
{
#if defined(Q_OS_LINUX)
    // A platform chosen by hand (offscreen, vnc, ...) needs no display of ours to judge.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return {};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0
            || std::strncmp(argv[i], "-platform=", 10) == 0)
            return {};
    }
    // A variable that is set but empty counts as no display here.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("okno se nemá kde ukázat: není nastaven žádný displej (DISPLAY ani WAYLAND_DISPLAY). "
                          "Bez okna posílá --send, --play nebo --text (viz --help).");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return {};
#endif
}

} // namespace ledterm
