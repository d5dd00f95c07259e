#pragma once

#include "files/fileproblem.h"

#include <QMetaType>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(ledterm::FileAccess)
Q_DECLARE_METATYPE(ledterm::FileProblem::Kind)

namespace ledterm {

// A failed QCOMPARE of kinds shows the words, not a number.
inline char *toString(const FileProblem::Kind &kind)
{
    return QTest::toString(QStringLiteral("%1 (%2)").arg(fileProblemReason(kind)).arg(int(kind)));
}

// What a test prints when a file operation failed that should not have.
inline QByteArray describe(const std::optional<FileProblem> &problem)
{
    return problem ? (problem->reason() + QStringLiteral(" (") + problem->detail + u')').toUtf8()
                   : QByteArray("no problem");
}

} // namespace ledterm
