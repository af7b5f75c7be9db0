/*
 * Provides two dialogs. In the comment dialog, CommentFits limits the comment text, plain Return
 * starts a new line, and Ctrl+Return or Ctrl+Enter confirms. The other dialog shows text in
 * plain-text lists, and FitToContents sizes it to those lists within the screen and centres it
 * again. Cancel ends that dialog with DialogAbort.
 */
#include "file_forms.h"

#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <QTextCursor>

#include "control_colours.h"
#include "dialog_service.h"
#include "parameter_file.h"
#include "ui_file_comment_form.h"
#include "ui_open_parameters_form.h"

namespace {

// Return starts a new line of the comment; Ctrl with it confirms the dialog.
class ConfirmOnCtrlReturn : public QObject {
public:
    // Parenting the filter to the dialog makes Qt delete it along with the dialog.
    explicit ConfirmOnCtrlReturn(QDialog& dialog) : QObject(&dialog), dialog_(dialog) { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Returning false lets every other key, plain Return included, reach the comment field.
        if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        dialog_.accept();
        return true;
    }

private:
    QDialog& dialog_;
};

}  // namespace

TFileCommentForm::TFileCommentForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFileCommentForm>())
{
    ui->setupUi(this);
    CentreOnScreen(this);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CommentField, &QPlainTextEdit::textChanged, this, &TFileCommentForm::KeepCommentWithinLimit);
    ui->CommentField->installEventFilter(new ConfirmOnCtrlReturn(*this));
}

TFileCommentForm::~TFileCommentForm() = default;

QString TFileCommentForm::Comment() const { return ui->CommentField->toPlainText(); }

// Typing or pasting beyond the limit cuts the text at the limit.
void TFileCommentForm::KeepCommentWithinLimit()
{
    QString text = Comment();
    if (CommentFits(text.toStdString()))
        return;
    // Chopping continues past a trailing high surrogate so that a surrogate pair is never split.
    while (!CommentFits(text.toStdString()) || (!text.isEmpty() && text.back().isHighSurrogate()))
        text.chop(1);
    // Blocking signals keeps setPlainText from calling this handler again through textChanged.
    const QSignalBlocker quiet(ui->CommentField);
    ui->CommentField->setPlainText(text);
    // setPlainText resets the cursor, so it is moved back to the end, where typing left it.
    ui->CommentField->moveCursor(QTextCursor::End);
}

TOpenParametersForm::TOpenParametersForm(QWidget* parent) :
    QDialog(parent), ui(std::make_unique<Ui::TOpenParametersForm>())
{
    ui->setupUi(this);
    CentreOnScreen(this);
    for (QPlainTextEdit* edit : {ui->TextEdit, ui->Differences})
        SetControlColour(edit, ButtonFaceColour());
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelButton, &QPushButton::clicked, this, [this] { done(DialogAbort); });
}

TOpenParametersForm::~TOpenParametersForm() = default;

namespace {

// Room for the window icon and the title bar's buttons beside the title.
constexpr int TitleBarExtra = 160;

// The size that shows every line of the list without scrolling.
QSize WholeListSize(const QPlainTextEdit& list)
{
    const QFontMetrics metrics(list.font());
    int width = 0;
    const QStringList lines = list.toPlainText().split('\n');
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The frame and document margins are counted on both sides.
    const int margins = 2 * (list.frameWidth() + static_cast<int>(list.document()->documentMargin()));
    return {
        width + margins + metrics.averageCharWidth(), static_cast<int>(lines.size()) * metrics.lineSpacing() + margins};
}

}  // namespace

void TOpenParametersForm::FitToContents()
{
    // Without a screen, the dialog assumes 1024 by 768.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    int width = fontMetrics().horizontalAdvance(windowTitle()) + TitleBarExtra;
    for (QPlainTextEdit* list : {ui->Differences, ui->Kept}) {
        const QSize whole = WholeListSize(*list);
        // Each list's minimum height is capped at a third of the screen height, and its width gets
        // the layout's left margin counted twice.
        list->setMinimumHeight(std::min(whole.height(), screen.height() / 3));
        width = std::max(width, whole.width() + 2 * layout()->contentsMargins().left());
    }
    setMinimumWidth(std::min(width, screen.width()));
    // The dialog resizes after its minimums are set, then centres for its new size.
    adjustSize();
    CentreOnScreen(this);
}
