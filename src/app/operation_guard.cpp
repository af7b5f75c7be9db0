#include "operation_guard.h"

#include "sensor_session.h"
#include "ui_main_form.h"

OperationGuard::OperationGuard(SensorSession& session, Ui::TMainForm& ui) : ui_(ui), heldItems_(this)
{
    heldItems_.setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* item : {ui_.FileOpenItem, ui_.FileSaveAsItem, ui_.Print, ui_.FirmwareUpdate,
             ui_.RestoreFactorySettings1, ui_.TestSensor, ui_.English1, ui_.Deutsch1})
        heldItems_.addAction(item);
    connect(&session, &SensorSession::LinkHeldChanged, this, [this](bool held) { held ? Hold() : LetGo(); });
    connect(&session, &SensorSession::OperationEnded, this, &OperationGuard::Finished);
    connect(&session, &SensorSession::OperationProgress, ui_.StatusLine,
        [this](const QString& text) { ui_.StatusLine->showMessage(text); });
}

// The pages, one by one, so that a page that carries the operation's own controls could
// stay usable; the tab bar stays, and the user may look at every page meanwhile.
void OperationGuard::Hold()
{
    std::vector<QWidget*> widgets{ui_.EEPROMUpdateButton, ui_.SelComPort};
    for (int page = 0; page < ui_.ParameterPage->count(); ++page)
        widgets.push_back(ui_.ParameterPage->widget(page));
    for (QWidget* widget : widgets) {
        // Its own state, not what a disabled parent makes of it.
        widgets_.emplace_back(widget, !widget->testAttribute(Qt::WA_ForceDisabled));
        widget->setEnabled(false);
    }
    heldItems_.setEnabled(false);
}

void OperationGuard::LetGo()
{
    for (const auto& [widget, enabled] : widgets_)
        if (widget)
            widget->setEnabled(enabled);
    heldItems_.setEnabled(true);
    widgets_.clear();
    finishing_ = std::make_unique<WaitCursor>();
}

void OperationGuard::Finished()
{
    finishing_.reset();
    ui_.StatusLine->clearMessage();
}
