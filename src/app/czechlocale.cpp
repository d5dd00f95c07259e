#include "app/czechlocale.h"

#include "words/czechcount.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace ledterm {

namespace {

// The file dialog's columns as the default locale writes them. Qt's file model writes the
// size and the date in the system's locale (English under C or en_US), and names a folder
// "Folder", which Qt's Czech translation lacks.
class CzechFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            if (info.isDir())
                return QString();
            return info.size() < 1024 ? czechCount(info.size(), CzechNoun::Byte)
                                      : QLocale().formattedDataSize(info.size());
        case 2: return info.isDir() ? QStringLiteral("Složka") : QIdentityProxyModel::data(index, role);
        default: return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
};

// Qt's own file dialog, wherever it is opened (a static QFileDialog function too), gets the
// columns before it first shows.
class FileDialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QFileDialog *>(watched);
            if (dialog && !dynamic_cast<CzechFileColumns *>(dialog->proxyModel()))
                dialog->setProxyModel(new CzechFileColumns(dialog));
        }
        return false;
    }
};

} // namespace

void useCzechLocale()
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
}

void useCzechFileDialogs(QApplication &app)
{
    app.installEventFilter(new FileDialogWatch(&app));
}

} // namespace ledterm
