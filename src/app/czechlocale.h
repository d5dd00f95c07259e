#pragma once

class QApplication;

namespace ledterm {

// Czech for what Qt writes itself: numbers in its dialogs ("5,00"), and the file dialog's
// sizes, types and dates, which it takes from the system's locale, not from the default.
void useCzechLocale();
void useCzechFileDialogs(QApplication &app);

} // namespace ledterm
