#pragma once

class QCoreApplication;

namespace ledterm {

// Qt's own Czech texts (the standard menus, file dialogs and message boxes), installed on
// the application whatever the user's locale, since the window speaks Czech by design.
// False when the translation file is missing; Qt's English texts then stay.
bool installQtCzech(QCoreApplication &app);

} // namespace ledterm
