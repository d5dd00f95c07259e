#pragma once

#include <QString>

namespace ledterm {

// Why the window has nowhere to show, or empty. Without a display Qt aborts in English and
// advises reinstalling; the user should rather hear that the run without a window exists.
QString noDisplayReason(int argc, char *argv[]);

} // namespace ledterm
