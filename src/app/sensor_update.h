#pragma once

#include <QObject>
#include <QString>

#include "bilingual_text.h"

class DialogService;
class ParameterView;
class QStatusBar;
class QTimer;
class QWidget;
class SensorSession;
namespace Ui {
class TMainForm;
}

// Who closes the window: the user, who may be asked, or a stop signal, with nobody to ask.
enum class CloseBy { User, StopSignal };

// Commits the parameters to the sensor's EEPROM (the Update button, the question when
// the window closes) and handles the factory settings. The Update button is usable while
// changes wait to be stored.
class SensorUpdate : public QObject {
    Q_OBJECT

public:
    SensorUpdate(SensorSession& session, DialogService& dialogs, Ui::TMainForm& ui, QTimer& timer, ParameterView& view,
        QWidget* window);

    void EEPROMUpdateButtonClick();
    // False when the user stays because the changes could not be stored.
    bool FormClose(CloseBy closer);
    void ReadFactoryButtonClick();
    void WriteFactoryButtonClick();
    void RestoreFactorySettings1Click();

private:
    bool RestoreFactoryIntoWorkingRegisters();
    bool StoreIfTheSensorAnswers(bool warnOfTaughtRange);
    bool QuitWithoutStoring();
    QString Text(const BilingualText& text) const;

    SensorSession& session_;
    DialogService& dialogs_;
    QTimer& timer_;
    QStatusBar& statusLine_;
    ParameterView& view_;
    QWidget* window_;
};
