#pragma once

#include <QByteArray>
#include <QString>

namespace ledemu {

// The bytes of a --send text: the characters in code page 1250, with \r, \n, \t, \\ and
// \xHH (a byte as it stands) read as escapes. Sets *error for a text that cannot be sent.
QByteArray sendBytes(const QString &text, QString *error);

} // namespace ledemu
