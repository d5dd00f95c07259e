/*
 * Checks how a failed file operation becomes a FileProblem: a kind, a Czech reason for the user,
 * and the system's or Qt's own text as detail. fileProblemFromErrno works from an errno value
 * together with the kind of access, fileProblemFromQt from Qt's coarser error code. A separate
 * test goes through all kinds and makes sure that each has a reason no other kind shares.
 */
#include "files/fileproblem.h"

#include <QSet>
#include <QTest>

#include <cerrno>

#include "fileproblemtostring.h"

using namespace ledterm;
using Kind = FileProblem::Kind;

class FileProblemTest : public QObject {
    Q_OBJECT
private slots:
    void anErrnoValueSaysWhyInCzech_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<FileAccess>("access");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("reason");
        // Short names to keep the rows readable. The access matters where one errno value means
        // different things for reading and writing.
        const auto R = FileAccess::Reading;
        const auto W = FileAccess::Writing;
        QTest::newRow("ENOSPC") << ENOSPC << W << Kind::NoSpace << "na disku není místo";
        QTest::newRow("EDQUOT") << EDQUOT << W << Kind::QuotaExceeded << "vyčerpána kvóta místa na disku";
        QTest::newRow("EACCES") << EACCES << R << Kind::AccessDenied << "přístup odepřen";
        // EPERM and EACCES are separate errno values but share one kind, and so one reason.
        QTest::newRow("EPERM") << EPERM << W << Kind::AccessDenied << "přístup odepřen";
        QTest::newRow("EROFS") << EROFS << W << Kind::ReadOnly << "disk je jen pro čtení";
        QTest::newRow("ENOENT reading") << ENOENT << R << Kind::NoFile << "soubor neexistuje";
        // Opening for writing can create a missing file, so ENOENT then points at the folder; when
        // reading, the same value means the file itself.
        QTest::newRow("ENOENT writing") << ENOENT << W << Kind::NoFolder << "složka neexistuje";
        QTest::newRow("ENOTDIR") << ENOTDIR << R << Kind::NoFolder << "složka neexistuje";
        QTest::newRow("EISDIR") << EISDIR << W << Kind::IsFolder << "je to složka, ne soubor";
        QTest::newRow("ENXIO") << ENXIO << W << Kind::NotRegular << "není to obyčejný soubor";
        QTest::newRow("EFBIG") << EFBIG << W << Kind::TooLarge << "soubor je příliš velký";
        // EFBIG above and EOVERFLOW here differ in cause, yet both tell the user that the file is
        // too large.
        QTest::newRow("EOVERFLOW") << EOVERFLOW << R << Kind::TooLarge << "soubor je příliš velký";
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << W << Kind::NameTooLong << "název souboru je příliš dlouhý";
        QTest::newRow("ELOOP") << ELOOP << R << Kind::TooManyLinks << "v cestě je příliš mnoho symbolických odkazů";
        QTest::newRow("ETXTBSY") << ETXTBSY << W << Kind::Busy << "soubor je právě používán";
        QTest::newRow("EIO") << EIO << R << Kind::DiskError << "chyba disku při čtení nebo zápisu";
        QTest::newRow("EMFILE") << EMFILE << R << Kind::TooManyOpen << "příliš mnoho otevřených souborů";
        QTest::newRow("ENOMEM") << ENOMEM << R << Kind::NoMemory << "nedostatek paměti";
        // Stands for every errno value without a mapping of its own: it must still give a reason,
        // not an empty text.
        QTest::newRow("unexpected: EXDEV") << EXDEV << W << Kind::Other << "nečekaná chyba systému";
    }
    void anErrnoValueSaysWhyInCzech()
    {
        QFETCH(int, error);
        QFETCH(FileAccess, access);
        QFETCH(Kind, kind);
        QFETCH(QString, reason);
        const FileProblem problem = fileProblemFromErrno(error, access);
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.reason(), reason);
        // The system's own text stays for the tooltip, also for a value we do not know.
        QCOMPARE(problem.detail, qt_error_string(error));
        QVERIFY(!problem.detail.isEmpty());
    }

    // Two kinds that read alike would leave the user guessing which one happened.
    void everyKindHasAReasonOfItsOwn()
    {
        QSet<QString> reasons;
        // Relies on Other being the last enumerator and on the values running from 0 without gaps.
        // A kind added after Other would not be tested here.
        const int kinds = int(Kind::Other) + 1;
        for (int k = 0; k < kinds; ++k)
            reasons.insert(fileProblemReason(Kind(k)));
        // A set keeps equal texts once, so two kinds with the same reason make it smaller than the
        // number of kinds.
        QCOMPARE(reasons.size(), kinds);
        // A single kind with an empty reason would still count as distinct above, so that case
        // needs its own check.
        QVERIFY(!reasons.contains(QString()));
    }

    void qtsErrorWhereNoErrnoIsKnown_data()
    {
        QTest::addColumn<QFileDevice::FileError>("error");
        QTest::addColumn<Kind>("kind");
        // Qt's ResourceError is taken to mean a lack of space, the one cause this path can name
        // besides permissions.
        QTest::newRow("a write on a full disk") << QFileDevice::ResourceError << Kind::NoSpace;
        QTest::newRow("permissions") << QFileDevice::PermissionsError << Kind::AccessDenied;
        // OpenError and WriteError tell which step failed but not why, so they end up as Other.
        QTest::newRow("open") << QFileDevice::OpenError << Kind::Other;
        QTest::newRow("write") << QFileDevice::WriteError << Kind::Other;
    }
    void qtsErrorWhereNoErrnoIsKnown()
    {
        QFETCH(QFileDevice::FileError, error);
        QFETCH(Kind, kind);
        const FileProblem problem = fileProblemFromQt(error, QStringLiteral("Qt's own words"));
        QCOMPARE(problem.kind, kind);
        // The caller's text has to come through unchanged, since for the kind Other it is the only
        // clue to the cause.
        QCOMPARE(problem.detail, QStringLiteral("Qt's own words"));
    }
};

QTEST_GUILESS_MAIN(FileProblemTest)
#include "fileproblem_test.moc"
