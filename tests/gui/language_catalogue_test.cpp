#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>

#include "main_form_fixture.h"
#include "texts.h"

// A row whose control is missing, or is of a kind that cannot take the row's text, would be
// skipped without a word when the language is applied.
TEST_F(MainWindow, EveryCatalogueRowNamesAControlThatTakesItsText)
{
    StoreSettings(0, 0);
    StartWindow();
    for (const ControlText& row : LanguageTable()) {
        QObject* control = form->findChild<QWidget*>(row.control);
        if (!control)
            control = form->findChild<QAction*>(row.control);
        ASSERT_NE(control, nullptr) << row.control;
        if (row.property == TextProperty::Label) {
            EXPECT_NE(qobject_cast<TLabeledEdit*>(control), nullptr) << row.control;
        }
        if (row.property == TextProperty::Items) {
            EXPECT_NE(qobject_cast<TRadioGroup*>(control), nullptr) << row.control;
        }
    }
}

// Qt's own buttons and dialogs speak the session's language, from start-up on and after a
// switch in either direction.
TEST_F(MainWindow, QtsOwnTextsFollowTheLanguage)
{
    const auto buttons = [] {
        const QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QStringList texts;
        for (const QAbstractButton* button : box.buttons())
            texts << button->text();
        texts.sort();
        return texts.join(' ').toStdString();
    };
    StartWithSensor({}, 1);
    EXPECT_EQ(buttons(), "&Ja &Nein Abbrechen");
    form->English1Click();
    EXPECT_EQ(buttons(), "&No &Yes Cancel");
    form->Deutsch1Click();
    EXPECT_EQ(buttons(), "&Ja &Nein Abbrechen");
    form.reset();
    EXPECT_EQ(buttons(), "&No &Yes Cancel");
}
