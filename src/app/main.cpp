/*
 * The main window's constructor runs the whole start-up; when that start-up asked to end, the
 * event loop is never entered.
 */
#include <QApplication>

#include "dialog_service.h"
#include "main_form.h"
#include "stop_signal_watch.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtDialogService dialogs;
    TMainForm form(dialogs);
    if (form.TerminationRequested())
        return 0;
    const StopSignalWatch stopSignals([&form] { form.CloseOnStopSignal(); });
    return QApplication::exec();
}
