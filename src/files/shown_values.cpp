/*
 * Collects the visible, named edits, radio groups and check boxes under a widget once, then reads
 * what they show as snapshots and lists the captions whose text changed between two snapshots. The
 * control list never changes after construction, so the entries of two Texts results from the same
 * object match index by index, which Differences relies on.
 */
#include "shown_values.h"

#include <QCheckBox>

#include "catalogue.h"
#include "files_texts.h"
#include "labeled_edit.h"
#include "radio_group.h"

namespace {

// "&Filter" and "Parity && Error Bit: " as the eye reads them: "Filter", "Parity & Error Bit".
QString PlainCaption(QString caption)
{
    // Doubled ampersands are first parked as this character so that removing single accelerator
    // marks leaves them, then restored as one '&'.
    const QChar escapedAmpersand(1);
    caption.replace(QStringLiteral("&&"), QString(escapedAmpersand));
    caption.remove(QChar('&'));
    caption.replace(escapedAmpersand, QChar('&'));
    // Trimming before the colon loop lets "Rate: " lose its colon, and the last trim drops the
    // space in "Rate :".
    caption = caption.trimmed();
    while (caption.endsWith(QChar(':')))
        caption.chop(1);
    return caption.trimmed();
}

QString CaptionOf(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const TLabeledEdit*>(control))
        return PlainCaption(edit->labelText());
    if (const auto* group = qobject_cast<const TRadioGroup*>(control))
        return PlainCaption(group->title());
    // Only check boxes reach this cast, as ShowsAValue admits nothing else.
    return PlainCaption(static_cast<const QCheckBox*>(control)->text());
}

QString TextOf(const QWidget* control, uint8_t languageCode)
{
    if (const auto* edit = qobject_cast<const TLabeledEdit*>(control))
        return edit->text();
    if (const auto* group = qobject_cast<const TRadioGroup*>(control)) {
        const int index = group->itemIndex();
        // A group with nothing selected reports index -1 and shows an empty text.
        return index >= 0 && index < group->items().size() ? PlainCaption(group->items()[index]) : QString();
    }
    const BilingualText& state
        = static_cast<const QCheckBox*>(control)->isChecked() ? texts::CheckedState : texts::UncheckedState;
    // Pick gives nothing for a language code without texts, and English is used then.
    return QString::fromStdString(Pick(state, languageCode).value_or(state.english));
}

bool ShowsAValue(const QWidget* control)
{
    return !control->isHidden() && !control->objectName().isEmpty()
        && (qobject_cast<const TLabeledEdit*>(control) || qobject_cast<const TRadioGroup*>(control)
            || qobject_cast<const QCheckBox*>(control));
}

}  // namespace

ShownValues::ShownValues(const QWidget& pages)
{
    // findChildren searches the whole tree, so controls on every page are collected in their
    // object-tree order.
    for (const QWidget* control : pages.findChildren<QWidget*>())
        if (ShowsAValue(control))
            controls_.push_back(control);
}

std::vector<QString> ShownValues::Texts(uint8_t languageCode) const
{
    std::vector<QString> texts;
    for (const QWidget* control : controls_)
        texts.push_back(TextOf(control, languageCode));
    return texts;
}

QStringList ShownValues::Differences(const std::vector<QString>& before, const std::vector<QString>& after) const
{
    QStringList lines;
    // Both vectors must hold at least one entry per control, since they are indexed up to the
    // control count.
    for (size_t index = 0; index < controls_.size(); ++index)
        if (before[index] != after[index])
            lines << CaptionOf(controls_[index]) + ": " + before[index] + " -> " + after[index];
    return lines;
}
