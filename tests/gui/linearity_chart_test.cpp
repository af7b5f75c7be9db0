#include <QChartView>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QValueAxis>

#include "linearity_chart_view.h"
#include "linearity_form.h"
#include "main_form_fixture.h"
#include "ui_linearity_form.h"

namespace {

QString LeftTitle(const TLinearityChart& chart) { return chart.LeftAxis().titleText(); }
QString BottomTitle(const TLinearityChart& chart) { return chart.BottomAxis().titleText(); }

}  // namespace

TEST(LinearityForm, ChartAsDesigned)
{
    ScriptedDialogService dialogs;
    TLinearityForm window(nullptr, dialogs);
    const TLinearityChart& chart = window.Chart();
    EXPECT_EQ(window.Controls()->Chart1->chart(), &chart);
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
    window->Controls()->CloseLin->click();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 5000));
}
