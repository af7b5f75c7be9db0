/*
 * Tests the window's widget adapters apart from the main window. These are the TRadioGroup list of
 * radio buttons with a single index, the TLabeledEdit label-and-edit pair, the colour helpers that
 * paint a control to mark a change, and the scripted dialog service that the window tests use in
 * place of real message boxes and forms. Helpers turn a signal spy into its emitted indexes, count
 * checked buttons, and compute the contrast between two colours so that the readability of
 * disabled text can be checked as a number. Each test builds its own widgets; those needing focus
 * or activation show a window and wait until it is active.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../support/qt_printers.h"
#include "control_colours.h"
#include "dialog_service.h"
#include "labeled_edit.h"
#include "radio_group.h"

namespace {

// Takes the first argument of each recorded emission, in emission order.
QList<int> Emitted(const QSignalSpy& spy)
{
    QList<int> indexes;
    for (const QList<QVariant>& call : spy)
        indexes << call.at(0).toInt();
    return indexes;
}

// Relative luminance and contrast ratio of two sRGB colours, as accessibility guidelines
// define them.
double Luminance(const QColor& colour)
{
    // Undoes the sRGB curve per channel in the 0 to 1 range: values up to 0.04045 are linear with
    // a slope of 1/12.92, and higher ones follow the 2.4 power curve.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // Weights green most; white gives 1.0 and black gives 0.0.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& first, const QColor& second)
{
    // minmax makes the ratio independent of argument order, so it is always at least 1; black on
    // white gives (1 + 0.05) / (0 + 0.05) = 21.
    const auto [darker, lighter] = std::minmax({Luminance(first), Luminance(second)});
    return (lighter + 0.05) / (darker + 0.05);
}

int CheckedButtons(const TRadioGroup& group)
{
    int checked = 0;
    // 0 means the group shows no selection; more than 1 would break exclusivity.
    for (int i = 0; i < group.items().size(); ++i)
        checked += group.button(i)->isChecked();
    return checked;
}

// What a failed assertion on the controls' texts shows.
TEST(QtPrinters, TextsPrintAsQuotedTextAndListsAsListsOfThem)
{
    // A QString prints quoted and a QStringList as braces; std::vector goes through gtest's own
    // container printer, hence the spaces inside its braces.
    EXPECT_EQ(testing::PrintToString(QString("COM 97")), "\"COM 97\"");
    EXPECT_EQ(testing::PrintToString(QStringList{"Ja", "Nein"}), "{\"Ja\", \"Nein\"}");
    EXPECT_EQ(testing::PrintToString(std::vector<QString>{"OK"}), "{ \"OK\" }");
}

TEST(RadioGroup, ProgramAndUserChangesEmitOnlyRealIndexChanges)
{
    TRadioGroup group;
    group.setItems({"no Filter", "Grade 2", "Grade 4", "Grade 8"});
    QSignalSpy spy(&group, &TRadioGroup::itemIndexChanged);

    // Of these six calls only three change the index, so only three emit: the repeated 2, the
    // second click on button 3 and the second -1 emit nothing.
    group.setItemIndex(2);
    group.setItemIndex(2);
    group.button(3)->click();
    group.button(3)->click();
    group.setItemIndex(-1);
    group.setItemIndex(-1);

    EXPECT_EQ(Emitted(spy), (QList<int>{2, 3, -1}));
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(CheckedButtons(group), 0);
}

TEST(RadioGroup, NewItemsKeepTheIndexWhileTheListIsLongEnough)
{
    TRadioGroup group;
    group.setItems({"no Filter", "Grade 2", "Grade 4", "Grade 8"});
    group.setItemIndex(2);
    QSignalSpy spy(&group, &TRadioGroup::itemIndexChanged);

    // The list keeps its length, so the index stays at 2 and the new text appears on the checked
    // button, with no signal.
    group.setItems({"kein Filter", "Grad 2", "Grad 4", "Grad 8"});
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_TRUE(group.button(2)->isChecked());
    EXPECT_EQ(group.button(2)->text(), "Grad 4");
    EXPECT_TRUE(spy.isEmpty());

    // A list of two cannot hold index 2, so the index drops to -1 and one change is emitted.
    group.setItems({"1 Stage", "3 Stages"});
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(CheckedButtons(group), 0);
    EXPECT_EQ(Emitted(spy), (QList<int>{-1}));
}

TEST(RadioGroup, NewItemsStayInTheTabOrderBeforeTheNextControl)
{
    QWidget window;
    auto* group = new TRadioGroup(&window);
    group->setItems({"no Filter", "Grade 2", "Grade 4", "Grade 8"});
    auto* next = new QLineEdit(&window);
    // Shrinking to two and growing to eight must both rebuild the focus chain, so that the last
    // button leads on to the edit added after the group.
    for (const QStringList& items : {QStringList{"1 Stage", "3 Stages"},
             QStringList{"Stage 1", "Stage 2", "Stage 3", "Stage 4", "Stage 5", "Stage 6", "Stage 7", "Stage 8"}}) {
        group->setItems(items);
        for (int i = 0; i + 1 < items.size(); ++i)
            EXPECT_EQ(group->button(i)->nextInFocusChain(), group->button(i + 1)) << i;
        EXPECT_EQ(group->button(static_cast<int>(items.size()) - 1)->nextInFocusChain(), next);
    }
}

TEST(RadioGroup, IndexOutsideTheListSelectsNothing)
{
    TRadioGroup group;
    group.setItems({"KH", "KP"});
    group.setItemIndex(1);
    // 7 is beyond the two items, so rather than keeping 1 the group selects nothing.
    group.setItemIndex(7);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(CheckedButtons(group), 0);
}

TEST(RadioGroup, ClearedGroupStaysExclusiveForTheUser)
{
    TRadioGroup group;
    group.setItems({"binary", "gray"});
    group.setItemIndex(0);
    group.setItemIndex(-1);
    // After clearing, clicking one button and then another must still leave only one checked.
    group.button(0)->click();
    group.button(1)->click();
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(CheckedButtons(group), 1);
}

TEST(LabeledEdit, TextChangedOnlyForADifferentText)
{
    TLabeledEdit edit;
    QSignalSpy spy(&edit, &TLabeledEdit::textChanged);
    // The repeated setText emits nothing and the keyed 5 emits once, so there are two signals in
    // total: 24, then 245.
    edit.setText("24");
    edit.setText("24");
    QTest::keyClicks(edit.edit(), "5");
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "245");
}

TEST(LabeledEdit, LeavingTheEditReportsExit)
{
    QWidget window;
    auto* edit = new TLabeledEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(edit, &TLabeledEdit::exited);

    // Focus passes into the inner edit; moving it to another widget of the same window counts as
    // an exit.
    edit->setFocus();
    EXPECT_TRUE(edit->edit()->hasFocus());
    other->setFocus();
    EXPECT_EQ(spy.size(), 1);
}

// A message box over the window takes the focus for a while; the field is not left.
TEST(LabeledEdit, AnotherWindowTakingTheFocusIsNoExit)
{
    QWidget window;
    auto* edit = new TLabeledEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QSignalSpy spy(edit, &TLabeledEdit::exited);

    // Another top-level window taking activation moves the focus but must not count as leaving the
    // field.
    QWidget message;
    message.show();
    message.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
    EXPECT_EQ(spy.size(), 0);
}

TEST(LabeledEdit, DisablingGreysLabelAndEdit)
{
    TLabeledEdit edit;
    edit.setLabelText("Blanking (in 1/4us): ");
    edit.setMaxLength(3);
    edit.setEnabled(false);
    EXPECT_FALSE(edit.label()->isEnabled());
    EXPECT_FALSE(edit.edit()->isEnabled());
    // The maximum length limits program-set text too: 12345 is cut to 123 even while the edit is
    // disabled.
    edit.setText("12345");
    EXPECT_EQ(edit.text(), "123");
}

TEST(LabeledEdit, ReadOnlyLosesTheFrameAndKeepsThePaintedBackground)
{
    TLabeledEdit edit;
    edit.resize(200, 30);
    SetControlColour(&edit, ChangedColour);
    edit.setReadOnly(true);
    EXPECT_FALSE(edit.edit()->hasFrame());
    // Samples a pixel 3 from the right at mid-height, inside the edit, so a frameless read-only
    // edit must still show the painted colour.
    const QImage shown = edit.edit()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() / 2), ChangedColour);
    edit.setReadOnly(false);
    EXPECT_TRUE(edit.edit()->hasFrame());
}

// Disabled text on ChangedColour reads at a contrast of 4.5:1 or better; on other colours it
// is the palette's own again.
TEST(ControlColours, DisabledTextStaysReadableOnChangedColour)
{
    TLabeledEdit edit;
    TRadioGroup group;
    group.setItems({"binary", "gray"});
    QCheckBox check;
    const QPalette standard = QApplication::palette();
    // Each case names the widget that is painted and the one whose palette holds the text colour,
    // because the edit and the group paint an outer widget but draw their text in a child.
    const struct {
        QWidget* painted;
        QWidget* text;
        QPalette::ColorRole role;
    } cases[] = {
        {&edit, edit.edit(), QPalette::Text},
        {&group, group.button(0), QPalette::WindowText},
        {&check, &check, QPalette::WindowText},
    };
    for (const auto& c : cases) {
        SetControlColour(c.painted, ChangedColour);
        c.painted->setEnabled(false);
        EXPECT_GE(Contrast(c.text->palette().color(QPalette::Disabled, c.role), ChangedColour), 4.5)
            << c.painted->metaObject()->className();
        // Painting WindowColour must restore the disabled text colour to the application palette's
        // own.
        SetControlColour(c.painted, WindowColour);
        EXPECT_EQ(c.text->palette().color(QPalette::Disabled, c.role), standard.color(QPalette::Disabled, c.role));
    }
}

TEST(ControlColours, ReadBackWhatWasPainted)
{
    TLabeledEdit edit;
    TRadioGroup group;
    QCheckBox check;
    for (QWidget* control :
        {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&group), static_cast<QWidget*>(&check)}) {
        // Reading back must return the painted colour for each control type, whichever palette
        // role it uses.
        SetControlColour(control, ChangedColour);
        EXPECT_EQ(ControlColour(control), QColor(0xA6, 0xCA, 0xF0)) << control->metaObject()->className();
        SetControlColour(control, ButtonFaceColour());
        EXPECT_EQ(ControlColour(control), ButtonFaceColour());
    }
    // For the edit the colour lands in the inner edit's Base role; the group needs
    // autoFillBackground for its palette colour to be drawn.
    EXPECT_EQ(edit.edit()->palette().color(QPalette::Base), ButtonFaceColour());
    EXPECT_TRUE(group.autoFillBackground());
}

// What the control shows, not only what its palette holds: a check box fills its background
// from another role than a group box. A disabled edit keeps its disabled look unless its
// change is marked.
TEST(ControlColours, PaintedColourIsWhatTheControlShows)
{
    TLabeledEdit edit;
    TRadioGroup group;
    group.setItems({"binary", "gray"});
    QCheckBox check("Parity && Error Bit");
    // Right of the text, at mid-height; for the group above its frame, which the style
    // shades.
    const auto shown = [&group](QWidget* control) {
        control->resize(240, 60);
        const QImage image = control->grab().toImage();
        return image.pixelColor(image.width() - 12, control == &group ? 1 : image.height() / 2);
    };
    for (QWidget* control :
        {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&group), static_cast<QWidget*>(&check)}) {
        SetControlColour(control, ChangedColour);
        EXPECT_EQ(shown(control), ChangedColour) << control->metaObject()->className();
        // Disabling a control with a marked change must not grey its background.
        control->setEnabled(false);
        EXPECT_EQ(shown(control), ChangedColour) << control->metaObject()->className();
        control->setEnabled(true);
    }
    SetControlColour(&edit, WindowColour);
    EXPECT_EQ(shown(&edit), WindowColour);
    edit.setEnabled(false);
    // With WindowColour, a disabled edit shows its disabled look, yet ControlColour still reports
    // WindowColour.
    EXPECT_NE(shown(&edit), WindowColour);
    EXPECT_EQ(ControlColour(&edit), WindowColour);
}

TEST(ScriptedDialogs, AnswersFromTheQueueThenThePositiveButton)
{
    ScriptedDialogService script;
    // Only one answer is queued: the first message takes No, and the second falls back to its
    // positive button, Retry for RetryCancel.
    script.answers = {DialogAnswer::No};
    const DialogAnswer first
        = script.Message(nullptr, "EEPROM update", "Save?", DialogButtons::YesNo, DialogIcon::Question);
    const DialogAnswer second
        = script.Message(nullptr, "Error", "Retry?", DialogButtons::RetryCancel, DialogIcon::Error);
    // File requests are recorded but answered with an empty name.
    const QString cancelled
        = script.SaveFileName(nullptr, "Save", "Sensorparameter (*.qor)|*.qor", "qor", "Sensor.qor");

    EXPECT_EQ(first, DialogAnswer::No);
    EXPECT_EQ(second, DialogAnswer::Retry);
    EXPECT_TRUE(cancelled.isEmpty());
    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[0].caption, "EEPROM update");
    EXPECT_EQ(script.shown[1].buttons, DialogButtons::RetryCancel);
    ASSERT_EQ(script.fileRequests.size(), 1u);
    EXPECT_EQ(script.fileRequests[0].fileName, "Sensor.qor");
}

// The action finds its form up and modal, so that input for the window behind it waits as
// under exec(); a form it leaves open, or one without an action, ends Rejected.
TEST(ScriptedDialogs, AnswersFormsFromTheQueueThenLeavesThemUnanswered)
{
    ScriptedDialogService script;
    QDialog answered, leftOpen, unscripted;
    answered.setWindowTitle("Port");
    bool upAndModal = false;
    // The first action checks that its form is shown and is the active modal widget, then ends it
    // with DialogAbort.
    script.forms.push_back([&](QDialog& form) {
        upAndModal = form.isVisible() && QApplication::activeModalWidget() == &form;
        form.done(DialogAbort);
    });
    // The second action leaves its form open; the third form finds the queue empty.
    script.forms.push_back([](QDialog&) {});
    QSignalSpy finished(&unscripted, &QDialog::finished);

    EXPECT_EQ(script.ShowForm(answered), DialogAbort);
    EXPECT_TRUE(upAndModal);
    EXPECT_EQ(script.ShowForm(leftOpen), QDialog::Rejected);
    EXPECT_EQ(script.ShowForm(unscripted), QDialog::Rejected);

    for (const QDialog* form : {&answered, &leftOpen, &unscripted})
        EXPECT_FALSE(form->isVisible());
    // The form left open is closed and loses its modal attribute without emitting finished.
    EXPECT_FALSE(leftOpen.testAttribute(Qt::WA_ShowModal));
    EXPECT_EQ(finished.count(), 0);  // closed unanswered, not rejected by the form
    // Each action is used up, and all three forms are recorded with their class name and title.
    EXPECT_TRUE(script.forms.empty());
    ASSERT_EQ(script.shownForms.size(), 3u);
    EXPECT_EQ(script.shownForms[0].className, "QDialog");
    EXPECT_EQ(script.shownForms[0].title, "Port");
    EXPECT_EQ(script.FormsShown<QDialog>(), 3);
}

}  // namespace
