/*
 * Builds the main window and drives its life. The constructor creates the session, the area
 * controllers, the view, supervision, the sensor update and the operation guard, and then runs the
 * start-up. The start-up shows a splash, picks the language, applies the access level from the
 * stored factory key and opens a port before the window is shown. A close is deferred while an
 * operation holds the link, and pending changes can keep the window open. A stop signal dismisses
 * dialogs and retries the close on a timer until the window's own loop can carry it out.
 */
#include "main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTabWidget>
#include <optional>
#include <utility>

#include "about_form.h"
#include "alt_letter_filter.h"
#include "com_port_select_form.h"
#include "dialog_service.h"
#include "editing_controller.h"
#include "files_controller.h"
#include "firmware_controller.h"
#include "firmware_texts.h"
#include "language_select.h"
#include "linearity_chart_controller.h"
#include "linearization_controller.h"
#include "operation_guard.h"
#include "parameter_view.h"
#include "qt_texts.h"
#include "reports_controller.h"
#include "sensor_test_controller.h"
#include "sensor_session.h"
#include "sensor_update.h"
#include "session_dialogs.h"
#include "session_rules.h"
#include "settings_store.h"
#include "supervision.h"
#include "texts.h"
#include "window_geometry.h"
#include "ui_about_form.h"
#include "ui_main_form.h"

namespace {

// Tooltip duration given to every child control in RunStartUp.
constexpr int HintHidePauseMs = 10000;
// The link sleeps this long after the start-up connection, before the window is shown.
constexpr uint32_t StartUpPauseMs = 500;
// Interval of stopRetry_, which calls PursueStop every 50 ms after a stop signal until closeEvent
// accepts a close.
constexpr int StopRetryMs = 50;

// Nobody answers a dialog once the system has asked the program to end.
void DismissModalDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A QDialog is rejected so that it ends as cancelled; any other modal widget can only be
    // closed.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else if (modal)
        modal->close();
}

}  // namespace

// Order matters: the controllers must exist before view_, which holds four of them; view_ must
// exist before supervision and the update, which take it; RunStartUp comes last because it may
// already ask the program to end.
TMainForm::TMainForm(DialogService& dialogs, TSerialCom::Hooks linkHooks, QWidget* parent) :
    QMainWindow(parent),
    ui(std::make_unique<Ui::TMainForm>()),
    dialogs_(dialogs),
    session_(std::make_unique<SensorSession>(std::move(linkHooks))),
    altLetters_(std::make_unique<AltLetterFilter>()),
    qtTexts_(std::make_unique<QtTexts>())
{
    ui->setupUi(this);
    CreateAreaControllers();
    view_ = std::make_unique<ParameterView>(
        *session_, *ui, AreaViews{*editing_, *linearization_, *firmware_, *sensorTest_}, [this] { ApplyLanguage(); });
    supervision_ = std::make_unique<Supervision>(*session_, dialogs_, *ui, *Timer1, *view_, this);
    sensorUpdate_ = std::make_unique<SensorUpdate>(*session_, dialogs_, *ui, *Timer1, *view_, this);
    operationGuard_ = std::make_unique<OperationGuard>(*session_, *ui);
    // A close deferred while an operation held the link is retried once that operation ends;
    // exchange clears the flag so it fires once, and singleShot(0) runs the close from the event
    // loop rather than inside the signal.
    connect(session_.get(), &SensorSession::OperationEnded, this, [this] {
        if (std::exchange(closeAfterOperation_, false))
            QTimer::singleShot(0, this, &QWidget::close);
    });
    // The sensor is also let go when the application quits, not only through closeEvent.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TMainForm::LetGoOfSensor);
    stopRetry_->setInterval(StopRetryMs);
    connect(stopRetry_, &QTimer::timeout, this, &TMainForm::PursueStop);
    RunStartUp();
}

// The lambdas capture this and reach sensorTest_, view_, supervision_, editing_ and linearization_
// only when called, so every one of these must exist before any callback runs.
void TMainForm::CreateAreaControllers()
{
    SensorSession& session = *session_;
    editing_ = std::make_unique<EditingController>(session, dialogs_,
        EditingPages{*ui->ParameterPage, *ui->SSISettings, *ui->ErrorIndication, *ui->Measurement, *ui->Measurement2,
            *ui->ExpertSettings, *ui->ExpertSettings2},
        [this] { sensorTest_->ShowRangePoints(); });
    files_ = std::make_unique<FilesController>(session, dialogs_,
        FileLoadView{*this, *ui->FileOpenItem, *ui->FileSaveAsItem, *ui->ParameterPage,
            *ui->ExpertSettings->UltrasonicSpeed, [this] { view_->RefreshParameterView(); },
            [this] { editing_->OnEditUltrasonicSpeed(); }});
    sensorTest_ = std::make_unique<SensorTestController>(session, dialogs_,
        SensorTestFrame{*Timer1, *ui->TestSensor, [this] { supervision_->ShowNotConnected(); }, *ui->StatusLine},
        *ui->Measurement, *ui->Measurement2, *ui->ExpertSettings);
    firmware_ = std::make_unique<FirmwareController>(
        session, dialogs_, FirmwareFrame{*Timer1, *ui->FirmwareUpdate, *ui->ParameterPage}, *ui->Firmware);
    linearization_ = std::make_unique<LinearizationController>(
        session, dialogs_, *ui->LinPage, [this] { view_->RefreshParameterView(); });
    linearityChart_ = std::make_unique<LinearityChartController>(session, dialogs_, *ui->LinPage,
        LinearityFrame{*this, [this] {
                           return SensorInfoTexts{ui->InfoLabel1->text().toStdString(),
                               ui->InfoLabel3->text().toStdString(), ui->InfoLabel4->text().toStdString(),
                               ui->InfoLabel6->text().toStdString(), ui->Measurement->Resolution->text().toStdString()};
                       }});
    reports_ = std::make_unique<ReportsController>(session, dialogs_, *ui->Print,
        ReportWindow{*this, *ui->InfoLabel1, *ui->InfoLabel2, *ui->InfoLabel4, *ui->InfoLabel6,
            EditingPages{*ui->ParameterPage, *ui->SSISettings, *ui->ErrorIndication, *ui->Measurement,
                *ui->Measurement2, *ui->ExpertSettings, *ui->ExpertSettings2},
            [this] { return view_->SyncPeriodOffset(); },
            [this] { return linearization_->PageUsable() ? std::optional(linearization_->Factor()) : std::nullopt; }});
}

TMainForm::~TMainForm() { Timer1->stop(); }

void TMainForm::RunStartUp()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ConnectSignals();
    setWindowTitle(texts::MainCaption);
    ui->EEPROMUpdateButton->setEnabled(false);
    ui->ParameterPage->setEnabled(false);
    ui->RestoreFactorySettings1->setEnabled(false);
    ui->FileOpenItem->setEnabled(false);
    ui->FileSaveAsItem->setEnabled(false);
    ui->Print->setVisible(true);
    ui->Print->setEnabled(true);
    ui->HelpContentsItem->setVisible(false);
    for (QWidget* control : findChildren<QWidget*>())
        control->setToolTipDuration(HintHidePauseMs);

    // The unique_ptr deletes the splash when RunStartUp returns; until then its label supplies the
    // rest of the window title.
    std::unique_ptr<TAboutForm> splash(SplashFadeIn());
    setWindowTitle(texts::MainCaptionPrefix + splash->Controls()->Label1->text());

    const SettingsStore settings;
    // This may request termination; the later steps still run, but ConnectAtStart is skipped and
    // the window is not shown.
    ChooseLanguage(settings);
    // ApplyAccessLevel then sets this tab's visibility by the access level.
    ui->ParameterPage->setTabVisible(ui->ParameterPage->indexOf(ui->Firmware), false);
    ApplyAccessLevel(settings.Value("FactoryKey").toString());
    ApplyLanguage();
    ui->ParameterPage->setCurrentWidget(ui->SSISettings);
    if (!terminationRequested_)
        ConnectAtStart();
    // Runs even after a termination request; only the decision to show comes after it.
    session_->Run([](TSSICom& link) { link.Sleep(StartUpPauseMs); });
    if (terminationRequested_)
        return;
    show();
    FitIntoAvailableArea(*this);
}

TAboutForm* TMainForm::SplashFadeIn()
{
    auto* splash = new TAboutForm();
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->Controls()->CloseLabel->hide();
    splash->setWindowOpacity(0.0);
    splash->show();
    // Opacity rises from 1/255 in steps of 4 to 253/255, 64 blocking repaints in all.
    for (int alpha = 1; alpha < 255; alpha += 4) {
        splash->setWindowOpacity(alpha / 255.0);
        splash->repaint();
    }
    return splash;
}

// Cancelling the language dialog ends the program, as Quit in the port dialog does; nothing
// is stored.
void TMainForm::ChooseLanguage(const SettingsStore& settings)
{
    // A stored language skips the dialog; only the low byte of the stored value is used.
    if (settings.Contains("Language")) {
        session_->SetLanguageCode(LowByte(settings.Value("Language").toInt()));
        return;
    }
    TLanguageSelect dialog(this);
    if (dialogs_.ShowForm(dialog) != QDialog::Accepted) {
        RequestTermination();
        return;
    }
    dialog.raise();
    session_->SetLanguageCode(dialog.Code());
    SaveSetting("Language", dialog.Code());
}

void TMainForm::ApplyAccessLevel(const QString& factoryKey)
{
    // The factory key's text gives the access level, and the level decides the visible pages and
    // controls, whether the factor label is editable and whether the session has developer access.
    const AccessEffects effects = AccessEffectsFor(AccessLevelFor(factoryKey.toStdString()));
    for (QWidget* page : std::initializer_list<QWidget*>{ui->ExpertSettings, ui->ExpertSettings2, ui->LinPage})
        ui->ParameterPage->setTabVisible(ui->ParameterPage->indexOf(page), effects.showProtectedPages);
    ui->ParameterPage->setTabVisible(ui->ParameterPage->indexOf(ui->Firmware), effects.showFirmwarePage);
    // Named controls are only ever made visible here; a name with no matching child is skipped.
    for (const char* name : effects.shownControls)
        if (QWidget* control = findChild<QWidget*>(name))
            control->setVisible(true);
    ui->LinPage->FactorLabel->setReadOnly(!effects.factorLabelEditable);
    session_->SetDeveloperAccess(effects.developerAccess);
}

void TMainForm::ConnectAtStart()
{
    const std::optional<int> storedPort = SettingsStore().ComPort();
    // Without a stored port the dialog is the only way to one; cancelling it at start-up opens
    // nothing.
    if (!storedPort) {
        if (ChoosePortInDialog(PortDialogOrigin::StartUp))
            OpenChosenPort();
        return;
    }
    const uint8_t port = LowByte(*storedPort);
    session_->SetComPortNumber(port);
    // Port 0 is Demo and needs no device; a stored real port that no longer exists brings the
    // dialog back.
    if (port != 0 && !session_->Run([port](TSSICom& link) { return link.PortExists(port); }))
        ChoosePortAgain(PortDialogOrigin::StartUp);
    else
        OpenChosenPort();
}

// Shows the port dialog and takes its choice: a real port is remembered, Demo loads the
// demonstration values. Quit (or Escape) at start-up ends the program; from the running
// window it only closes the dialog.
bool TMainForm::ChoosePortInDialog(PortDialogOrigin origin)
{
    TComPortSelectForm dialog(parentWidget());
    dialog.SetCaptions(session_->LanguageCode());
    if (dialogs_.ShowForm(dialog) != QDialog::Accepted) {
        if (origin == PortDialogOrigin::StartUp)
            RequestTermination();
        return false;
    }
    session_->SetComPortNumber(dialog.Selection());
    // Only a real port is saved; choosing Demo leaves any stored port as it was.
    if (dialog.Selection() != 0)
        SaveSetting("COM-Port", dialog.Selection());
    else
        session_->Call(&TSSICom::LoadDemoDefaults);
    return true;
}

void TMainForm::RequestTermination()
{
    // The flag is set because quit() does not stop the constructor's code; the start-up checks it
    // to skip connecting and showing.
    terminationRequested_ = true;
    QApplication::quit();
}

void TMainForm::OpenChosenPort()
{
    if (terminationRequested_)
        return;
    // Opens whatever port the session holds, so a cancelled dialog reopens the previous one.
    session_->Call(&TSSICom::OpenSensorPort, session_->ComPortNumber());
    sensorTest_->BringBackLeftStream();
}

void TMainForm::SaveSetting(const QString& key, int value)
{
    SettingsStore settings;
    // The unsaved-settings warning appears at most once per run, and counts as shown only when
    // ShowMessage returned an answer.
    if (!settings.Write(key, value) && !settingsNotSavedShown_)
        settingsNotSavedShown_ = ShowMessage(dialogs_, this, session_->LanguageCode(), texts::SettingsNotSaved,
            DialogButtons::Ok, DialogIcon::Warning, settings.Location())
                                     .has_value();
}

void TMainForm::SelComPortClick() { ChoosePortAgain(PortDialogOrigin::PortButton); }

// The port is let go while the dialog runs, so that it is listed; without a new choice
// the same port is opened again.
void TMainForm::ChoosePortAgain(PortDialogOrigin origin)
{
    session_->Call(&TSSICom::Close);
    ChoosePortInDialog(origin);
    OpenChosenPort();
}

void TMainForm::FileExit() { close(); }

void TMainForm::HelpAbout()
{
    TAboutForm about;
    about.Controls()->CloseLabel->setText(QString(texts::BuildPrefix) + SSI_TESMIRA_FILE_VERSION);
    dialogs_.ShowForm(about);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Every show restarts Timer1, including the hide and show of a language change.
    Timer1->start();
}

// A long operation is stopped only when the user insists; the window closes once it has
// ended. Changes that could not be stored keep the window open when the user stays. The
// session lets go of the sensor while every part of the window still exists.
void TMainForm::closeEvent(QCloseEvent* event)
{
    // While an operation holds the link the close is refused; after a stop signal nothing is
    // asked, and closeAfterOperation_ lets the OperationEnded handler close again.
    if (session_->LinkHeld()) {
        event->ignore();
        if (stopSignalled_ || AskToStopOperation()) {
            closeAfterOperation_ = true;
            session_->CancelOperation();
        }
        return;
    }
    // The sensor update decides whether pending changes let the window close, and is told whether
    // the user or a stop signal asked.
    if (!sensorUpdate_->FormClose(stopSignalled_ ? CloseBy::StopSignal : CloseBy::User)) {
        event->ignore();
        return;
    }
    // Only an accepted close stops the retries; a refused one keeps PursueStop running after a
    // stop signal.
    stopRetry_->stop();
    LetGoOfSensor();
    event->accept();
}

void TMainForm::CloseOnStopSignal()
{
    stopSignalled_ = true;
    stopRetry_->start();
    // The first attempt runs at once; the timer repeats it.
    PursueStop();
}

// The close runs only from the window's own loop: a dialog is dismissed first, and a handler
// that waits for its sensor job is let finish.
void TMainForm::PursueStop()
{
    DismissModalDialog();
    // No close while the link is busy but not held, the case of a handler waiting on its sensor
    // job; a held link is left to closeEvent, which cancels the operation and waits for it to end.
    if (QApplication::activeModalWidget() == nullptr && !(session_->LinkBusy() && !session_->LinkHeld()))
        close();
}

// A firmware download says what becomes of the sensor when it is stopped.
bool TMainForm::AskToStopOperation()
{
    const BilingualMessage& question
        = firmware_->DownloadRunning() ? texts::DownloadRunningClose : texts::StopOperationQuestion;
    return ShowMessage(dialogs_, this, session_->LanguageCode(), question, DialogButtons::YesNo, DialogIcon::Question)
        == DialogAnswer::Yes;
}

void TMainForm::LetGoOfSensor()
{
    // Runs from closeEvent and again on aboutToQuit; Timer1 stops before the session releases the
    // sensor.
    Timer1->stop();
    session_->Release();
}

void TMainForm::ConnectSignals()
{
    connect(ui->SelComPort, &QPushButton::clicked, this, &TMainForm::SelComPortClick);
    connect(ui->FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    connect(ui->HelpAboutItem, &QAction::triggered, this, &TMainForm::HelpAbout);
    connect(ui->English1, &QAction::triggered, this, &TMainForm::English1Click);
    connect(ui->Deutsch1, &QAction::triggered, this, &TMainForm::Deutsch1Click);
}
