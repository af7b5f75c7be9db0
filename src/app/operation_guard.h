#pragma once

#include <QActionGroup>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "dialog_service.h"

class QWidget;
class SensorSession;
namespace Ui {
class TMainForm;
}

// While a long operation holds the link, the controls that would start another sensor
// exchange are disabled (not held back) and the status line shows the operation's
// progress; afterwards each control and menu item has its own state again. The operation's
// finishing step (a load's refresh of the view, for one) runs under the hourglass, with the
// last progress text still shown.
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
    // The menu items are held through a group of their own: a disabled group disables its
    // items and leaves each item's own state as it is, also that of a hidden item (whose
    // isEnabled() is false whatever its own state) and of one set while the group is held.
    QActionGroup heldItems_;
    std::unique_ptr<WaitCursor> finishing_;
};
