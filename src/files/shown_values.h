#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QWidget;

// The values of the parameter pages as the window shows them: every labelled edit, radio
// group and check box that is not hidden, in the order of the pages.
class ShownValues {
public:
    explicit ShownValues(const QWidget& pages);

    // What each control shows now: an edit's text, a radio group's item, a check box's
    // state in the language of languageCode.
    std::vector<QString> Texts(uint8_t languageCode) const;

    // "Caption: before -> after" for every control whose text differs, the caption as the
    // control shows it, without its colon and its accelerator marks.
    QStringList Differences(const std::vector<QString>& before, const std::vector<QString>& after) const;

private:
    std::vector<const QWidget*> controls_;
};
