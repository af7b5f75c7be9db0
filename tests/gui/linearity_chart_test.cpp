/*
 * Tests the linearity chart window in two ways. First, a bare TLinearityForm built with a
 * ScriptedDialogService is checked for its designed fonts, series, axes and the texts that
 * SetTexts gives for each language code. Then the whole main window is run against a simulated
 * sensor whose linearity table is read when PrintLinFile is clicked. The LinearityWindow fixture
 * starts that sensor, sets any faults only after startup and records the highest progress gauge
 * value it sees. Its helpers click, wait for the operation and find chart windows as children of
 * the main form. The last tests send the chart to a print preview and read the saved PDF back as
 * text.
 */
#include <QAction>
#include <QChartView>
#include <QDate>
#include <QLineSeries>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QValueAxis>

#include "linearity_chart_view.h"
#include "linearity_form.h"
#include "main_form_fixture.h"
#include "ui_lin_page.h"
#include "ui_linearity_form.h"
#include "ui_measurement_page.h"

namespace {

// Short helpers for the axis titles, which the language tests compare again and again.
QString LeftTitle(const TLinearityChart& chart) { return chart.LeftAxis().titleText(); }
QString BottomTitle(const TLinearityChart& chart) { return chart.BottomAxis().titleText(); }

}  // namespace

TEST(LinearityForm, ChartAsDesigned)
{
    ScriptedDialogService dialogs;
    TLinearityForm window(nullptr, dialogs);
    const TLinearityChart& chart = window.Chart();
    EXPECT_EQ(window.Controls()->Chart1->chart(), &chart);
    // The window is built maximized on a white background; the chart has no legend and only one
    // left and one bottom axis.
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_FALSE(chart.legend()->isVisible());
    EXPECT_EQ(chart.axes().size(), 2);
    EXPECT_EQ(chart.axes(Qt::Vertical).front()->alignment(), Qt::AlignLeft);
    EXPECT_EQ(chart.axes(Qt::Horizontal).front()->alignment(), Qt::AlignBottom);
    EXPECT_EQ(chart.LeftAxis().minorTickCount(), 4);

    const QFont title = chart.titleFont();
    EXPECT_EQ(title.family(), "Arial");
    EXPECT_EQ(title.pixelSize(), 24);
    EXPECT_TRUE(title.bold() && title.italic() && title.underline());
    for (const QFont& font : {chart.LeftAxis().labelsFont(), chart.LeftAxis().titleFont(),
             chart.BottomAxis().labelsFont(), chart.BottomAxis().titleFont()}) {
        EXPECT_EQ(font.family(), "Arial");
        EXPECT_EQ(font.pixelSize(), 16);
        EXPECT_TRUE(font.bold());
    }
    EXPECT_EQ(chart.Series1().pen().color(), QColor(0, 0, 128));
    EXPECT_EQ(chart.Series1().pen().widthF(), 2.0);
    EXPECT_EQ(chart.Series3().pen().color(), QColor(Qt::black));
    for (const QLineSeries* series : {&chart.Series1(), &chart.Series2(), &chart.Series3()})
        EXPECT_FALSE(series->pointsVisible());

    EXPECT_EQ(chart.title(), "Linearity");
    EXPECT_EQ(LeftTitle(chart), "Nichtlinearität [µm]");
    EXPECT_EQ(BottomTitle(chart), "Messlänge [mm]");
    EXPECT_EQ(window.Controls()->Print->text(), "Print");
    EXPECT_EQ(window.Controls()->CloseLin->text(), "Close");
}

TEST(LinearityForm, TextsByLanguage)
{
    ScriptedDialogService dialogs;
    TLinearityForm window(nullptr, dialogs);
    const TLinearityChart& chart = window.Chart();
    // Code 0 gives the English texts and code 1 the German ones.
    window.SetTexts(0);
    EXPECT_EQ(chart.title(), "Linearity chart");
    EXPECT_EQ(LeftTitle(chart), "non-linearity [µm]");
    EXPECT_EQ(BottomTitle(chart), "measurement length [mm]");
    EXPECT_EQ(window.LabelTexts(),
        (SensorDataTexts{
            "Model:", "Length:", "Resolution:", "Ultrasonic speed:", "Serial Number:", "Firmware Version:"}));
    window.SetTexts(1);
    EXPECT_EQ(chart.title(), "Linearitätsdiagramm");
    EXPECT_EQ(LeftTitle(chart), "Nichtlinearität [µm]");
    EXPECT_EQ(window.Controls()->SensorGradient->labelText(), "Ultraschallgeschw.:");
    EXPECT_EQ(window.Controls()->SensorFN->labelText(), "Seriennummer:");

    // A fresh window is used for code 2 so that no earlier SetTexts call colours the result: the
    // chart title goes empty while the bottom axis keeps its designed German title and the labels
    // read in English.
    TLinearityForm other(nullptr, dialogs);
    other.SetTexts(2);
    EXPECT_EQ(other.Chart().title(), "");
    EXPECT_EQ(BottomTitle(other.Chart()), "Messlänge [mm]");
    EXPECT_EQ(other.Controls()->SensorType->labelText(), "Model:");
}

TEST(LinearityForm, CloseLinReleasesTheWindow)
{
    ScriptedDialogService dialogs;
    QPointer<TLinearityForm> window = new TLinearityForm(nullptr, dialogs);
    window->show();
    // CloseLin releases the window, so the QPointer becomes null only once the event loop has run;
    // qWaitFor gives it up to 5 s for that.
    window->Controls()->CloseLin->click();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000));
}

namespace {

constexpr const char* FactoryKey = "738164209355";

// The main window against a simulated sensor of 1000 mm whose table holds 2 at address 200,
// -10 at 201 and 127 at 500, with the factor 3.
class LinearityWindow : public MainWindow {
protected:
    // Faults are set only after StartWithSensor and one Tick, so the startup exchange always
    // succeeds and only the later table read meets them.
    void Start(int language = 0, sim::Faults faults = {})
    {
        StartWithSensor(
            {.lengthMm = 1000, .linBytes = {{200, 0x02}, {201, 0xF6}, {500, 0x7F}, {501, 3}}}, language, FactoryKey);
        Tick();
        host->SetFaults(faults);
        // The gauge falls back to 0 when the read ends, so the final value cannot show how far it
        // got; this handler keeps the largest value seen instead.
        QObject::connect(Ui().LinPage->CGauge1, &QProgressBar::valueChanged,
            [this](int value) { highestGauge = std::max(highestGauge, value); });
    }
    void PrintLinFile()
    {
        Ui().LinPage->PrintLinFile->click();
        WaitForOperation();
    }
    // Each PrintLinFile that succeeds adds one more chart window under the main form, so the count
    // tells how many charts were opened.
    QList<TLinearityForm*> Windows() const { return form->findChildren<TLinearityForm*>(); }
    int LinReads() const
    {
        // Every command that starts with "XA" counts as one table read, so a full read and a
        // factor-only read can be told apart by the count.
        const std::vector<std::string> sent = Sent();
        return static_cast<int>(
            std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.starts_with("XA"); }));
    }

    int highestGauge = 0;
};

}  // namespace

TEST_F(LinearityWindow, ChartOfTheSimulatedTable)
{
    Start();
    PrintLinFile();

    ASSERT_EQ(Windows().size(), 1);
    TLinearityForm& window = *Windows().front();
    EXPECT_TRUE(window.isVisible());
    const TLinearityChart& chart = window.Chart();
    const QList<QPointF> curve = chart.Series1().points();
    // There is one point for each address from 200 to 500, 301 in all.
    ASSERT_EQ(curve.size(), 301);
    // Each y is the table entry times the factor 3: 2·3 = 6 at index 0, -10·3 = -30 at index 1 and
    // 127·3 = 381 at index 300. x steps by 1000/300 mm per entry, so index 300 lands at 1000.
    EXPECT_EQ(curve[0], QPointF(0, 6));
    EXPECT_DOUBLE_EQ(curve[1].x(), 1000.0 / 300);
    EXPECT_EQ(curve[1].y(), -30);
    EXPECT_EQ(curve[300], QPointF(1000, 381));
    // Series2 and Series3 are the tolerance lines at +100 and -100, and the left axis spans ±125
    // so that both fit.
    EXPECT_EQ(chart.Series2().points()[150], QPointF(500, 100));
    EXPECT_EQ(chart.Series3().points()[300], QPointF(1000, -100));
    EXPECT_EQ(chart.LeftAxis().min(), -125);
    EXPECT_EQ(chart.LeftAxis().max(), 125);
    EXPECT_EQ(chart.BottomAxis().max(), 1000);
    EXPECT_EQ(chart.title(), "Linearity chart");

    EXPECT_EQ(window.FieldTexts(),
        (SensorDataTexts{Ui().InfoLabel1->text().toStdString(), "1000 mm",
            Ui().Measurement->Resolution->text().toStdString() + " µm", Ui().InfoLabel4->text().toStdString(),
            "12345678", Ui().InfoLabel6->text().toStdString()}));
    EXPECT_EQ(window.Controls()->SensorLength->labelText(), "Length:");
    EXPECT_TRUE(Session().LinTableCached());
    // The gauge climbed to 300 during the read and was back at 0 afterwards.
    EXPECT_EQ(highestGauge, 300);
    EXPECT_EQ(Ui().LinPage->CGauge1->value(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LinearityWindow, CachedTableReadsOnlyTheFactor)
{
    Start(1);
    PrintLinFile();
    const int firstReads = LinReads();
    // The first read sends at least 302 commands, one for each of the 301 entries plus one for the
    // factor.
    EXPECT_GE(firstReads, 302);
    PrintLinFile();

    // With the table cached, the second print adds exactly one "XA" command, yet its chart shows
    // the same values.
    EXPECT_EQ(LinReads(), firstReads + 1);
    ASSERT_EQ(Windows().size(), 2);
    EXPECT_EQ(Windows().back()->Chart().Series1().points()[1].y(), -30);
    EXPECT_EQ(Windows().back()->Chart().title(), "Linearitätsdiagramm");
    EXPECT_EQ(Windows().back()->Controls()->SensorType->labelText(), "Modell:");
}

TEST_F(LinearityWindow, FailedReadShowsItsMessageAndNoWindow)
{
    struct Case {
        int language;
        const char* unheard;  // the factor at 501, or the entry at 300
        const char* caption;
        const char* text;
    };
    const Case cases[] = {{0, "XA01F5", "ERROR", "Read linearity data's failed!"},
        {1, "XA012C", "FEHLER", "Daten lesen fehlgeschlagen!"}};
    for (const auto& [language, unheard, caption, text] : cases) {
        SCOPED_TRACE(unheard);
        // Each case leaves one read command without an answer, so the read fails partway through.
        Start(language, {.unanswered = {unheard}});
        PrintLinFile();
        EXPECT_TRUE(Windows().empty());
        ASSERT_EQ(dialogs.shown.size(), 1U);
        EXPECT_EQ(dialogs.shown[0].caption, caption);
        EXPECT_EQ(dialogs.shown[0].text, text);
        EXPECT_FALSE(Session().LinTableCached());
        EXPECT_EQ(Ui().LinPage->CGauge1->value(), 0);
        dialogs.shown.clear();
        // The form is dropped and the host stopped so that the next case starts afresh with its
        // own language and fault.
        form.reset();
        host->Stop();
    }
}

TEST_F(LinearityWindow, PrintHidesTheWindowAndPreviewsTheReport)
{
    Start();
    PrintLinFile();
    // The window releases itself after printing, which the QPointer lets the test observe.
    QPointer<TLinearityForm> window = Windows().front();
    bool hiddenDuringPreview = false;
    // The preview is modal; this answer records whether the chart window was hidden while it was
    // up, then rejects it.
    AnswerForm<QPrintPreviewDialog>(dialogs, [&](QPrintPreviewDialog& preview) {
        hiddenDuringPreview = !window->isVisible();
        preview.reject();
    });
    window->Controls()->Print->click();

    EXPECT_TRUE(hiddenDuringPreview);
    EXPECT_EQ(dialogs.FormsShown<QPrintPreviewDialog>(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000));
}

// The preview's own button offers the sensor's name and day, and the PDF states under the
// chart how far the curve strays.
TEST_F(LinearityWindow, SavedReportCarriesTheSensorAndTheSummary)
{
    Start();
    PrintLinFile();
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linearity.pdf"));
    // The scripted dialog service hands out this path when the preview asks where to save.
    dialogs.fileNames = {path};
    AnswerForm<QPrintPreviewDialog>(dialogs, [](QPrintPreviewDialog& preview) {
        QAction* save = preview.findChild<QAction*>(QStringLiteral("SaveAsPdf"));
        ASSERT_NE(save, nullptr);
        save->trigger();
    });
    Windows().front()->Controls()->Print->click();

    ASSERT_EQ(dialogs.fileRequests.size(), 1U);
    // The suggested file name is the sensor's factory number followed by today's date in ISO form.
    EXPECT_EQ(dialogs.fileRequests[0].fileName, "12345678 " + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    QProcess pdftotext;
    // This calls pdftotext, which must be on the PATH; "-" sends its text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Only the entry of 127·3 = 381 µm lies outside ±100 µm, so 300 of the 301 points fall within
    // the tolerance.
    for (const char* part :
        {"Tolerance B:", "±100 µm", "Largest deviation:", "381 µm at 1000.0 mm", "Within ±B:", "no, 300 of 301 points"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
}
