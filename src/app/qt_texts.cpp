#include "qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTexts::~QtTexts() { Apply(0); }

void QtTexts::Apply(uint8_t languageCode)
{
    const bool german = languageCode == 1;
    if (german == installed_)
        return;
    if (!german) {
        QCoreApplication::removeTranslator(&german_);
        installed_ = false;
    } else if (LoadGerman()) {
        installed_ = QCoreApplication::installTranslator(&german_);
    }
}

// Where Qt keeps them (Debian's qt6-translations-l10n), or beside the program, where a
// Windows installation puts them.
bool QtTexts::LoadGerman()
{
    for (const QString& folder :
        {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QCoreApplication::applicationDirPath() + "/translations"})
        loaded_ = loaded_ || german_.load("qt_de", folder);
    return loaded_;
}
