#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "../support/qt_printers.h"
#include "../support/virtual_clock.h"
#include "control_colours.h"
#include "dialog_service.h"
#include "labeled_edit.h"
#include "led.h"
#include "main_form.h"
#include "port_names.h"
#include "pty_host.h"
#include "radio_group.h"
#include "parameter_view.h"
#include "sensor_session.h"
#include "sensor_test_controller.h"
#include "sensor_update.h"
#include "supervision.h"
#include "ui_main_form.h"

// Queues the answer to the next modal form, which must be a Form: any other form fails the
// test and is left unanswered.
template <class Form, class Action> void AnswerForm(ScriptedDialogService& dialogs, Action action)
{
    dialogs.forms.push_back([action = std::move(action)](QDialog& shown) mutable {
        auto* form = qobject_cast<Form*>(&shown);
        ASSERT_NE(form, nullptr) << "expected " << Form::staticMetaObject.className() << ", shown "
                                 << shown.metaObject()->className();
        action(*form);
    });
}

// The real main window attached to the simulated sensor on COM 97, with the protocol's
// waits in virtual time and every message box and form answered from a script.
class MainWindow : public ::testing::Test {
protected:
    static constexpr int Port = 97;
    static constexpr uint32_t LongestRealWaitMs = 30;

    void SetUp() override
    {
        std::filesystem::remove_all(PortFolder());
        std::filesystem::create_directories(PortFolder());
        QSettings("QOR", "SSI Tesmira").clear();
    }
    void TearDown() override
    {
        form.reset();
        if (host)
            host->Stop();
    }

    void AttachSensor(const sim::SensorSettings& settings = {})
    {
        host = std::make_unique<sim::PtyHost>(settings);
        host->Start();
        host->LinkAsPort(Port);
    }
    static void StoreSettings(int language, std::optional<int> port, const QString& factoryKey = {})
    {
        QSettings store("QOR", "SSI Tesmira");
        store.setValue("Language", language);
        if (port)
            store.setValue("COM-Port", *port);
        if (!factoryKey.isEmpty())
            store.setValue("FactoryKey", factoryKey);
    }
    // Starts the window with the sensor attached and the settings already made.
    void StartWithSensor(const sim::SensorSettings& settings = {}, int language = 0, const QString& factoryKey = {})
    {
        AttachSensor(settings);
        StoreSettings(language, Port, factoryKey);
        StartWindow();
    }
    // The protocol's waits pass in a short real time rather than none, for the windows of the
    // stream and the bootloader, whose sensor works on the wire's time while the program
    // waits (the order of a reopen and the bytes around it holds in any case: the port tells
    // the sensor of each open).
    void StartWithShortRealWaits(const sim::SensorSettings& settings, int language)
    {
        AttachSensor(settings);
        StoreSettings(language, Port);
        form = std::make_unique<TMainForm>(*windowDialogs,
            TSerialCom::Hooks{[](uint32_t milliseconds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, LongestRealWaitMs)));
            },
                FollowOpens()});
        form->Timer1->stop();
    }
    void StartWindow()
    {
        form = std::make_unique<TMainForm>(*windowDialogs, TSerialCom::Hooks{clock.Sleeper(), FollowOpens()});
        form->Timer1->stop();  // the test runs the ticks itself
    }
    // The window's port tells the simulated sensor of each open, whichever host is attached.
    TSerialCom::OpenListener FollowOpens()
    {
        return [this] {
            if (host)
                host->OpenListener()();
        };
    }
    void Tick(int count = 1)
    {
        for (int tick = 0; tick < count; ++tick)
            form->Supervisor().IdleFunction();
        form->Timer1->stop();
    }

    // A long operation runs in the window's own loop: the test lets that loop turn until it has ended.
    void WaitForOperation() const
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Session().LinkHeld(); }, 60000));
    }

    Ui::TMainForm& Ui() const { return *form->Controls(); }
    SensorSession& Session() const { return form->Session(); }
    QColor Led() const { return Ui().StatusLED->colour(); }
    QString Status() const { return Ui().StatusText->text(); }
    std::vector<std::string> Sent() const { return host->ReceivedCommands(); }
    int CountSent(const std::string& command) const
    {
        const std::vector<std::string> sent = Sent();
        return static_cast<int>(std::count(sent.begin(), sent.end(), command));
    }
    // For commands that get no reply: the simulator may not have taken them yet. The bound
    // is generous for a loaded machine under the sanitizers; a met condition ends at once.
    static bool Eventually(const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 2000 && !condition(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return condition();
    }
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& shown : dialogs.shown)
            texts.push_back(shown.text);
        return texts;
    }

    VirtualClock clock;
    ScriptedDialogService dialogs;
    // A test may give the window a service of its own that outlives the window.
    DialogService* windowDialogs = &dialogs;
    std::unique_ptr<sim::PtyHost> host;
    std::unique_ptr<TMainForm> form;
};

// The texts the status line shows, each with whether the hourglass is up at that moment.
class StatusNotices {
public:
    explicit StatusNotices(QStatusBar* statusLine)
    {
        connection_ = QObject::connect(statusLine, &QStatusBar::messageChanged, [this](const QString& text) {
            if (!text.isEmpty())
                shown.push_back({text, QApplication::overrideCursor() != nullptr});
        });
    }
    ~StatusNotices() { QObject::disconnect(connection_); }
    StatusNotices(const StatusNotices&) = delete;
    StatusNotices& operator=(const StatusNotices&) = delete;

    std::vector<std::pair<QString, bool>> shown;

private:
    QMetaObject::Connection connection_;
};

inline const QColor Red{255, 0, 0};
inline const QColor Yellow{255, 255, 0};
inline const QColor Green{0, 128, 0};
