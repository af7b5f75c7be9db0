#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <vector>
#include <stdexcept>

#include "../support/hex_fixtures.h"
#include "file_forms.h"
#include "firmware_page.h"
#include "lin_page.h"
#include "main_form_fixture.h"
#include "parameter_file_store.h"
#include "sensor_test_dialog.h"
#include "sensor_test_run.h"
#include "ui_open_parameters_form.h"
#include "ui_sensor_test_dialog.h"

namespace {

const QString DeveloperKey = "5820463917284630";
const char* const Injected = "injected fault";

// A sensor on which every long operation can run: a linearization table, a bootloader,
// and a magnet for the stream.
sim::SensorSettings EverythingSensor()
{
    sim::SensorSettings settings;
    settings.firmwareVersion = 3960601;
    settings.bootloaderId = "CX";
    settings.magnetPosition = 250000;
    settings.replyDelay = std::chrono::milliseconds(0);
    for (int address = 200; address <= 501; ++address)
        settings.linBytes[address] = static_cast<uint8_t>(address);
    return settings;
}

bool EnabledWhenShown(QAction* item)
{
    if (item->isVisible())
        return item->isEnabled();
    item->setVisible(true);
    const bool enabled = item->isEnabled();
    item->setVisible(false);
    return enabled;
}

// The enabled state of every control of a window, and of every menu item as it is once
// shown: a hidden item reports itself disabled whatever its own state.
class EnabledStates {
public:
    explicit EnabledStates(QWidget& window)
    {
        for (QWidget* control : window.findChildren<QWidget*>())
            controls_.emplace_back(control, control->isEnabled());
        for (QAction* item : window.findChildren<QAction*>())
            items_.emplace_back(item, EnabledWhenShown(item));
    }
    // Those whose state is no longer the one taken, by name, with their state now.
    std::map<QString, bool> ControlChanges() const
    {
        return Changes(controls_, [](QWidget* control) { return control->isEnabled(); });
    }
    std::map<QString, bool> ItemChanges() const { return Changes(items_, EnabledWhenShown); }

private:
    template <class Object, class State>
    static std::map<QString, bool> Changes(const std::vector<std::pair<QPointer<Object>, bool>>& taken, State state)
    {
        std::map<QString, bool> changes;
        for (const auto& [object, enabled] : taken)
            if (object && state(object) != enabled)
                changes[object->objectName()] = !enabled;
        return changes;
    }

    std::vector<std::pair<QPointer<QWidget>, bool>> controls_;
    std::vector<std::pair<QPointer<QAction>, bool>> items_;
};

class LongOperations;

// One long operation of the window, started as the user starts it and followed to its end.
struct Operation {
    const char* name;
    void (*run)(LongOperations&);
    // The stream and the bootloader work on the wire's time: the protocol's waits pass in a
    // short real time. The other operations' waits take no time.
    bool realWaits;
    // The controls whose state the operation's own rules change.
    std::map<QString, bool> ownChanges;
    // The message that reports the operation's failure: caption and text before the cause.
    QString failureCaption, failureText;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

// The window against a sensor on which every long operation can run; once armed, the link's next wait throws, so that
// the long job that runs next fails inside.
class LongOperations : public MainWindow, public ::testing::WithParamInterface<Operation> {
public:
    void Start()
    {
        AttachSensor(EverythingSensor());
        StoreSettings(0, Port, DeveloperKey);
        form = std::make_unique<TMainForm>(*windowDialogs,
            TSerialCom::Hooks{[this](uint32_t milliseconds) {
                                  if (throwAtNextWait.exchange(false))
                                      throw std::runtime_error(Injected);
                                  if (GetParam().realWaits)
                                      std::this_thread::sleep_for(
                                          std::chrono::milliseconds(std::min(milliseconds, LongestRealWaitMs)));
                              },
                FollowOpens()});
        form->Timer1->stop();
        Tick();
        ASSERT_TRUE(Session().SessionActive());
    }
    // The job of the next long operation fails at its first wait: the link is armed once the
    // operation holds it, so that the window's own exchanges before go through.
    void FailNextOperation()
    {
        QObject::connect(
            &Session(), &SensorSession::LinkHeldChanged, &Session(),
            [this](bool held) {
                if (held)
                    throwAtNextWait = true;
            },
            Qt::SingleShotConnection);
    }
    void Finish()
    {
        WaitForOperation();
        form->Timer1->stop();
    }

    void SensorTest()
    {
        Ui().TestSensor->trigger();
        // The run goes once the operation has ended, also when its job fails.
        const auto run = [this] { return form->SensorTest().TestRun(); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run() || run()->Display() != nullptr; }, 20000));
        if (run())
            run()->Window().Controls()->Quit->click();
        Finish();
    }
    void LinExport()
    {
        dialogs.fileNames.push_back(folder.filePath("table.txt"));
        Ui().LinPage->WriteLinFile->click();
        Finish();
    }
    void LinearityChart()
    {
        Ui().LinPage->PrintLinFile->click();
        Finish();
    }
    void FirmwareDownload()
    {
        const QString path = folder.filePath("firmware.hex");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(hex_fixtures::HexFile(0x0000, hex_fixtures::Pattern(300))));
        file.close();
        dialogs.fileNames.push_back(path);
        Ui().Firmware->LoadFile->click();
        Ui().Firmware->UpdateFW->click();
        Finish();
    }
    void FileLoad()
    {
        const QString path = folder.filePath("Sensor.qor");
        ASSERT_TRUE(WriteParameterFile(path, BuildParameterFile("", {2024, 5, 6}, Session().Parameter())).isEmpty());
        dialogs.fileNames.push_back(path);
        AnswerForm<TOpenParametersForm>(
            dialogs, [](TOpenParametersForm& dialog) { dialog.Controls()->OKButton->click(); });
        Ui().FileOpenItem->trigger();
        Finish();
    }

    std::atomic<bool> throwAtNextWait = false;
    QTemporaryDir folder;
};

const QString LinReadFailedText = "Read linearity data's failed!";

}  // namespace

// Each long operation gives every control and menu item back its own state, also the items
// hidden meanwhile (File > Firmware Update, the way to a sensor left in its bootloader).
TEST_P(LongOperations, LeaveEveryControlAndMenuItemAsItWas)
{
    Start();
    const EnabledStates before(*form);
    GetParam().run(*this);

    EXPECT_EQ(before.ControlChanges(), GetParam().ownChanges);
    EXPECT_EQ(before.ItemChanges(), (std::map<QString, bool>{}));
    EXPECT_FALSE(Ui().FirmwareUpdate->isVisible());
    Ui().FirmwareUpdate->setVisible(true);  // as the supervision shows it while no sensor answers
    EXPECT_TRUE(Ui().FirmwareUpdate->isEnabled());
}

// A long job that throws is reported as a failure with what its error said, never as the
// user's stop; the controls come back all the same.
TEST_P(LongOperations, JobThatThrowsIsReportedAsAFailureWithItsMessage)
{
    Start();
    const EnabledStates before(*form);
    FailNextOperation();
    GetParam().run(*this);

    ASSERT_FALSE(dialogs.shown.empty());
    const auto failure = std::find_if(dialogs.shown.begin(), dialogs.shown.end(),
        [](const ScriptedDialogService::Shown& shown) { return shown.text.contains(Injected); });
    ASSERT_NE(failure, dialogs.shown.end()) << dialogs.shown.back().text.toStdString();
    EXPECT_EQ(failure->caption, GetParam().failureCaption);
    EXPECT_EQ(failure->text, GetParam().failureText + "\n\nCause: " + Injected);
    EXPECT_EQ(failure->icon, DialogIcon::Error);
    EXPECT_FALSE(throwAtNextWait);
    EXPECT_EQ(before.ItemChanges(), (std::map<QString, bool>{}));
}

INSTANTIATE_TEST_SUITE_P(EachOne, LongOperations,
    ::testing::Values(Operation{"SensorTest", [](LongOperations& test) { test.SensorTest(); }, true, {}, "Error",
                          "The operation has failed."},
        Operation{"LinExport", [](LongOperations& test) { test.LinExport(); }, false, {}, "ERROR", LinReadFailedText},
        Operation{"LinearityChart", [](LongOperations& test) { test.LinearityChart(); }, false, {}, "ERROR",
            LinReadFailedText},
        Operation{"FirmwareDownload", [](LongOperations& test) { test.FirmwareDownload(); }, true, {}, "Firmware",
            "Undefined Error!"},
        Operation{"FileLoad", [](LongOperations& test) { test.FileLoad(); }, false, {{"EEPROMUpdateButton", true}},
            "Communication Error", "Error while writing parameters to sensor"}),
    [](const ::testing::TestParamInfo<Operation>& row) { return row.param.name; });
