/*
 * Application-wide, this filter swallows key presses that carry printable text and have Alt held
 * without Ctrl or Meta, when they are aimed at a line edit, plain-text edit, rich-text edit or
 * spin box. Every other event passes on unchanged.
 */
#include "alt_letter_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool IsTextEntry(const QObject* receiver)
{
    return qobject_cast<const QLineEdit*>(receiver) || qobject_cast<const QPlainTextEdit*>(receiver)
        || qobject_cast<const QTextEdit*>(receiver) || qobject_cast<const QAbstractSpinBox*>(receiver);
}

}  // namespace

AltLetterFilter::AltLetterFilter() { qApp->installEventFilter(this); }

AltLetterFilter::~AltLetterFilter() { qApp->removeEventFilter(this); }

bool AltLetterFilter::eventFilter(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool altAlone = (modifiers & Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier));
    // Returning true consumes the key before the receiver sees it. A key with empty or unprintable
    // text, such as Alt alone or a function key, is never held back.
    return altAlone && !key->text().isEmpty() && key->text().front().isPrint() && IsTextEntry(receiver);
}
