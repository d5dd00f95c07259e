#include "show/sessionlogging.h"

namespace ledterm {

// Debug and info off by default.
Q_LOGGING_CATEGORY(lcSession, "ledterm.session", QtWarningMsg)

} // namespace ledterm
