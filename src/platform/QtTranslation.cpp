/*
 * Keeps at most one translator for Qt's own qtbase texts, loaded for Japanese from Qt's
 * translations folder.
 */
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace km {

bool InstallQtTranslation(bool japanese)
{
    // One translator for the run, so a second call replaces the first.
    static QTranslator *installed = nullptr;
    if (installed) {
        // Removed before deleting, so the application holds no pointer to a freed translator.
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (!japanese)
        return true;
    auto *t = new QTranslator;
    if (!t->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // After a failed load no translator remains, the earlier one having already been removed.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

} // namespace km
