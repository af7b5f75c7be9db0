#pragma once

#include <QObject>

// Alt with a letter reaches a menu or a button by its mnemonic; it never types. Where the
// window system gives such a key its letter as text, an edit would type the letter when no
// mnemonic matches: the filter keeps the key from every text entry of the application as
// long as it exists. Alt with Ctrl (AltGr on some systems) still types.
class AltLetterFilter : public QObject {
    Q_OBJECT

public:
    AltLetterFilter();
    ~AltLetterFilter() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};
