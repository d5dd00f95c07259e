/*
 * Reads the version resource, manifest, icon group and executable header of the two programs lying
 * beside the test binary, without starting either. versionString goes through the version API,
 * while the other checks map the program with LoadLibraryExW and read the mapped bytes directly.
 * Pointers into such a mapping end with FreeLibrary, so values are compared or copied out before
 * it is called.
 */
#include <QCoreApplication>
#include <QTest>

#include <windows.h>

#include <vector>

namespace {

QString programPath(const char *name)
{
    return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name) + QStringLiteral(".exe");
}

// One string of the version resource's Czech-in-Unicode block, as Explorer's Properties reads it.
QString versionString(const QString &program, const char *name)
{
    const std::wstring path = program.toStdWString();
    DWORD ignored = 0;
    // Zero means there is no version data to read. Each failing step returns its own text in
    // brackets, so a failed comparison shows how far the lookup got.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return QStringLiteral("(no version resource)");
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return QStringLiteral("(unreadable)");
    // The block's name is two hexadecimal numbers: language 0405, then code page 04B0, which is
    // 1200, Unicode.
    const std::wstring key =
        QStringLiteral("\\StringFileInfo\\040504B0\\%1").arg(QString::fromLatin1(name)).toStdWString();
    // Will point into data, so it is not freed and its text must be copied before data goes out of
    // scope.
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void **>(&value), &length))
        return QStringLiteral("(none)");
    // The length counts the closing null, which would make every comparison with a plain string
    // fail if it stayed.
    return QString::fromWCharArray(value, int(length)).remove(QChar(0));
}

// GRPICONDIR and its entries, as the resource compiler writes them.
#pragma pack(push, 2)
struct IconGroupEntry {
    // An entry is 4 + 4 + 4 + 2 = 14 bytes. Default alignment would pad it to 16, and every entry
    // after the first would be read from the wrong place.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// The header is 6 bytes and the entries follow at once. The array is declared with one element but
// stands for count of them.
struct IconGroup {
    WORD reserved, type, count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

} // namespace

// The two shipped programs as Windows sees them before running them: the version Explorer
// shows, the manifest Windows reads, the icon Explorer and the taskbar pick from.
class ProgramsWineTest : public QObject {
    Q_OBJECT
private slots:
    void eachSaysWhatItIs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the window's") << QStringLiteral("led-matrix-terminal");
        QTest::newRow("the console's") << QStringLiteral("led-matrix-terminal-cli");
    }
    void eachSaysWhatItIs()
    {
        QFETCH(QString, name);
        const QString program = programPath(qPrintable(name));
        QCOMPARE(versionString(program, "ProductName"), QStringLiteral("LED Matrix Terminal"));
        QCOMPARE(versionString(program, "ProductVersion"), QStringLiteral(LEDTERM_VERSION));
        QCOMPARE(versionString(program, "FileVersion"), QStringLiteral(LEDTERM_VERSION));
        QCOMPARE(versionString(program, "OriginalFilename"), name + QStringLiteral(".exe"));
        QVERIFY(versionString(program, "CompanyName").contains(QStringLiteral("developers")));
        QVERIFY(versionString(program, "FileDescription").startsWith(QStringLiteral("LED Matrix Terminal")));

        // Mapped as data, the program runs no code and loads none of its own libraries.
        const HMODULE image = LoadLibraryExW(program.toStdWString().c_str(), nullptr,
                                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        QVERIFY(image);
        // Type 24 is RT_MANIFEST, and ID 1 is the manifest Windows uses when it creates a process.
        const HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        QVERIFY2(manifest, "no manifest");
        const QByteArray text(static_cast<const char *>(LockResource(LoadResource(image, manifest))),
                              qsizetype(SizeofResource(image, manifest)));
        // The pieces are matched literally, so different quoting or namespace prefixes in the
        // manifest would fail here even with the same meaning.
        for (const char *needed :
             {"<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
              ">PerMonitorV2<", "level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
            QVERIFY2(text.contains(needed), needed);

        const HRSRC group = FindResourceW(image, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
        QVERIFY2(group, "no icon");
        const auto *icons = static_cast<const IconGroup *>(LockResource(LoadResource(image, group)));
        QStringList sizes;
        // A width is one byte and cannot hold 256, so the format writes 0 for it: a stored 0 is
        // listed as "256 px", a stored 48 as "48 px".
        for (WORD i = 0; i < icons->count; ++i)
            sizes << QStringLiteral("%1 px, %2 bits")
                         .arg(icons->entries[i].width ? icons->entries[i].width : 256)
                         .arg(icons->entries[i].bitCount);
        QCOMPARE(sizes, QStringList({"16 px, 32 bits", "32 px, 32 bits", "48 px, 32 bits", "256 px, 32 bits"}));
        FreeLibrary(image);
    }

    // The console program is one: cmd waits for it and shows what it prints.
    void theConsoleProgramIsAConsoleOne()
    {
        const auto subsystem = [](const char *name) {
            HMODULE image = LoadLibraryExW(programPath(name).toStdWString().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            // For a file mapped as data, Windows marks the handle in its lowest bits. Clearing two
            // bits gives the real start: 0x140001 becomes 0x140000.
            const auto *base = reinterpret_cast<const BYTE *>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR(3));
            const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
            // The old DOS header comes first, and its e_lfanew holds the offset of the header
            // Windows uses.
            const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
            // Copied out before FreeLibrary unmaps the header. Subsystem has the same offset in
            // 32-bit and 64-bit headers.
            const WORD value = nt->OptionalHeader.Subsystem;
            FreeLibrary(image);
            return value;
        };
        // The WORD casts give both sides of QCOMPARE the same type, which it requires.
        QCOMPARE(subsystem("led-matrix-terminal-cli"), WORD(IMAGE_SUBSYSTEM_WINDOWS_CUI));
        QCOMPARE(subsystem("led-matrix-terminal"), WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
    }
};

QTEST_GUILESS_MAIN(ProgramsWineTest)
#include "programs_wine_test.moc"
