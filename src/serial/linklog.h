#pragma once

#include <QLoggingCategory>

namespace ledterm {

// What happens on the link: opens and their outcome, closes, losses, errors, every byte
// sent. Silent unless asked for: QT_LOGGING_RULES="ledterm.link.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcLink)

} // namespace ledterm
