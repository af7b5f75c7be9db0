/*
 * The dialog interface is carried out twice. One version shows Qt's message box, its file dialog
 * and each form's own exec() on the screen; the other answers from queues for tests and records
 * every request. Helpers translate the program's button and icon enums into Qt's, and a clicked
 * standard button back into an answer. The file dialogs convert the program's pipe-separated
 * filters into Qt's form. Both services frame forms through FrameAsDialog, and WaitCursor and
 * BusyNotice keep the override cursor and a status-line text for their scope.
 */
#include "dialog_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>

namespace {

QMessageBox::StandardButtons StandardButtons(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::Ok:
        return QMessageBox::Ok;
    case DialogButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case DialogButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum, which then gets a plain Ok box.
    return QMessageBox::Ok;
}

QMessageBox::Icon MessageIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information:
        return QMessageBox::Information;
    case DialogIcon::Warning:
        return QMessageBox::Warning;
    case DialogIcon::Error:
        return QMessageBox::Critical;
    case DialogIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

DialogAnswer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return DialogAnswer::Yes;
    case QMessageBox::No:
        return DialogAnswer::No;
    case QMessageBox::Retry:
        return DialogAnswer::Retry;
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    default:
        // Any other result code, Cancel included, is read as Cancel.
        return DialogAnswer::Cancel;
    }
}

// This is what a test gets when its answer queue is empty: the button that goes ahead in each
// button set.
DialogAnswer PositiveAnswer(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::YesNo:
        return DialogAnswer::Yes;
    case DialogButtons::RetryCancel:
        return DialogAnswer::Retry;
    default:
        return DialogAnswer::Ok;
    }
}

// The standard buttons in the order of their values: Ok, Yes, No, Retry, Cancel.
void LabelButtons(QMessageBox& box, const QStringList& texts)
{
    // The loop walks the StandardButton bits from the lowest upwards, and each bit the box has a
    // button for takes the next text. For YesNo with texts {"A","B"}, Yes becomes "A" and No
    // becomes "B". Surplus texts go unused and missing ones leave Qt's labels. The loop ends when
    // the texts run out or the bit shifts out to 0.
    qsizetype index = 0;
    for (uint bit = 1; bit != 0 && index < texts.size(); bit <<= 1)
        if (QAbstractButton* button = box.button(static_cast<QMessageBox::StandardButton>(bit)))
            button->setText(texts[index++]);
}

// "Sensorparameter (*.qor)|*.qor|Text files|*.txt" becomes
// "Sensorparameter (*.qor);;Text files (*.txt)".
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Entries are read as description/pattern pairs, and a trailing description without a pattern
    // is dropped. Semicolons between patterns become spaces, Qt's separator. A description that
    // already holds '(' is kept as it is; any other gets its patterns appended in parentheses.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        entries << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return entries.join(";;");
}

QString RunFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultExtension,
    const QString& fileName, bool save)
{
    QFileDialog dialog(parent, caption, QString(), QtFileFilter(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt takes the default suffix without its dot, so ".qor" becomes "qor".
    QString suffix = defaultExtension;
    if (suffix.startsWith('.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // The program asks its own overwrite question in the language of the session.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A cancel, or an acceptance with no selection, both give the empty string that callers read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

}  // namespace

DialogService::~DialogService() = default;

DialogAnswer QtDialogService::Message(QWidget* parent, const QString& caption, const QString& text,
    DialogButtons buttons, DialogIcon icon, const QStringList& buttonTexts)
{
    QMessageBox box(MessageIcon(icon), caption, text, StandardButtons(buttons), parent);
    LabelButtons(box, buttonTexts);
    return AnswerOf(box.exec());
}

QString QtDialogService::OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
    const QString& defaultExtension, const QString& fileName)
{
    return RunFileDialog(parent, caption, filter, defaultExtension, fileName, false);
}

QString QtDialogService::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
    const QString& defaultExtension, const QString& fileName)
{
    return RunFileDialog(parent, caption, filter, defaultExtension, fileName, true);
}

int QtDialogService::ShowForm(QDialog& form)
{
    FrameAsDialog(form);
    return form.exec();
}

DialogAnswer ScriptedDialogService::Message(QWidget*, const QString& caption, const QString& text,
    DialogButtons buttons, DialogIcon icon, const QStringList& buttonTexts)
{
    // Each message is recorded before it is answered, so a test can check what was asked even when
    // the answer was the default one.
    shown.push_back({caption, text, buttons, icon, buttonTexts});
    if (answers.empty())
        return PositiveAnswer(buttons);
    const DialogAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogService::OpenFileName(
    QWidget*, const QString& caption, const QString& filter, const QString& defaultExtension, const QString& fileName)
{
    return NextFileName({caption, filter, defaultExtension, fileName, false});
}

QString ScriptedDialogService::SaveFileName(
    QWidget*, const QString& caption, const QString& filter, const QString& defaultExtension, const QString& fileName)
{
    return NextFileName({caption, filter, defaultExtension, fileName, true});
}

QString ScriptedDialogService::NextFileName(FileRequest request)
{
    // The request is recorded first, then the next queued name is handed out. An empty queue
    // answers with an empty name, as a cancelled dialog would.
    fileRequests.push_back(std::move(request));
    if (fileNames.empty())
        return {};
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

int ScriptedDialogService::ShowForm(QDialog& form)
{
    shownForms.push_back({form.metaObject()->className(), form.windowTitle()});
    if (forms.empty())
        return QDialog::Rejected;
    const std::function<void(QDialog&)> action = std::move(forms.front());
    forms.pop_front();
    // Up and modal as under exec(), so that input meant for the window behind it waits.
    const bool wasShowModal = form.testAttribute(Qt::WA_ShowModal);
    FrameAsDialog(form);
    form.setAttribute(Qt::WA_ShowModal, true);
    // Reset so that a result left over from an earlier showing cannot pass for this one's.
    form.setResult(QDialog::Rejected);
    form.show();
    action(form);
    // A form the action closed (by accept, reject or done) has hidden itself and gives its result.
    // A form still visible is hidden here and counts as rejected.
    const bool leftOpen = form.isVisible();
    form.hide();
    form.setAttribute(Qt::WA_ShowModal, wasShowModal);
    return leftOpen ? QDialog::Rejected : form.result();
}

void FrameAsDialog(QDialog& form)
{
    const Qt::WindowFlags buttons
        = Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint | Qt::WindowContextHelpButtonHint;
    const Qt::WindowFlags flags = form.windowFlags();
    // A form already customised without any of these buttons is left alone, so flags are set only
    // when something changes.
    if ((flags & Qt::CustomizeWindowHint) && !(flags & buttons))
        return;
    // With CustomizeWindowHint the window system uses only the hints given, so clearing the button
    // hints removes those buttons.
    form.setWindowFlags((flags | Qt::CustomizeWindowHint) & ~buttons);
}

void CentreOnScreen(QWidget* dialog)
{
    // A dialog on no screen stays where it is. Example: an available area centred at (960,520) and
    // a 400×300 dialog (rect centre (199,149)) put the top-left at (761,371).
    if (const QScreen* screen = dialog->screen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

// The hourglass member is declared first, so it is set before the text appears. It is destroyed
// after the destructor body, so it is restored only after the text is cleared.
BusyNotice::BusyNotice(QStatusBar& statusLine, const QString& text) : statusLine_(statusLine)
{
    statusLine_.showMessage(text);
    // The repaint is made at once, because the sequence that follows blocks the event loop, which
    // would otherwise draw the text only after the sequence ends.
    statusLine_.repaint();
}

BusyNotice::~BusyNotice() { statusLine_.clearMessage(); }
