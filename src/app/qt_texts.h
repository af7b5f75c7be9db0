#pragma once

#include <QTranslator>
#include <cstdint>

// Qt's own texts (the buttons of message boxes, the file and print dialogs, the edits'
// context menus) in the session's language: German from Qt's translations, English as Qt
// has them. Without the translations installed, Qt's texts stay English.
class QtTexts {
public:
    QtTexts() = default;
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // Switches at once: windows already shown get Qt's change of language. Codes other
    // than 1 have Qt's English.
    void Apply(uint8_t languageCode);

private:
    bool LoadGerman();

    QTranslator german_;
    bool loaded_ = false;
    bool installed_ = false;
};
