#pragma once

#include <QLoggingCategory>

namespace ledterm {

// What the device session is asked: each command queued on its lane or refused, each
// play, each lane stopped or dropped. Silent unless asked for: QT_LOGGING_RULES="ledterm.session.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSession)

} // namespace ledterm
