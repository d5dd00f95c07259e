#include "serial/linklog.h"

namespace ledterm {

// Debug and info off by default; this layer never warns through it.
Q_LOGGING_CATEGORY(lcLink, "ledterm.link", QtWarningMsg)

} // namespace ledterm
