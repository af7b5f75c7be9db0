#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "dialog_service.h"

class QAction;
class QWidget;
class SensorSession;
namespace Ui {
class TMainForm;
}

// While a long operation holds the link, the controls that would start another sensor
// exchange are disabled (not held back) and the status line shows the operation's
// progress; afterwards each control gets back the state it had. The operation's finishing
// step (a load's refresh of the view, for one) runs under the hourglass, with the last
// progress text still shown.
class OperationGuard : public QObject {
    Q_OBJECT

public:
    OperationGuard(SensorSession& session, Ui::TMainForm& ui);

private:
    void Hold();
    void LetGo();
    void Finished();

    Ui::TMainForm& ui_;
    std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;
    std::vector<std::pair<QPointer<QAction>, bool>> actions_;
    std::unique_ptr<WaitCursor> finishing_;
};
