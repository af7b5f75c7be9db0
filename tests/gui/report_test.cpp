#include <QPrintPreviewDialog>

#include <algorithm>

#include "main_form_fixture.h"
#include "report_engine.h"
#include "reports_controller.h"

namespace {

using ParameterReportWindow = MainWindow;

QString ValueOf(const Report& report, const QString& name)
{
    const auto value = std::ranges::find(report.values, name, &std::pair<QString, QString>::first);
    return value == report.values.end() ? QStringLiteral("(not set)") : value->second;
}

// The report shows the controls as they are at the moment, typed entries included, in the
// session's language; Print previews it.
TEST_F(ParameterReportWindow, PrintShowsTheControlsAsTheyAreShown)
{
    StartWithSensor({}, 1);
    Tick();
    Ui().Measurement->FilterS->setItemIndex(2);
    Ui().Measurement->SlowAvarageFilter->setChecked(true);
    Ui().Measurement->Offset->setText(QStringLiteral("-7"));

    const Report report = form->Reports().ParameterReport();
    EXPECT_EQ(report.layout, QStringLiteral("Report_deu"));
    EXPECT_EQ(ValueOf(report, QStringLiteral("Filter")), QStringLiteral("Grad 4 (SAVG)"));
    EXPECT_EQ(ValueOf(report, QStringLiteral("Offset")), QStringLiteral("-7 µm"));
    EXPECT_EQ(ValueOf(report, QStringLiteral("FactoryNumber")), QStringLiteral("12345678"));
    EXPECT_EQ(ValueOf(report, QStringLiteral("Model")), Ui().InfoLabel1->text());
    EXPECT_EQ(ValueOf(report, QStringLiteral("Length")), Ui().InfoLabel2->text());
    EXPECT_EQ(ValueOf(report, QStringLiteral("Versionsinfo")), QStringLiteral(".3.10"));
    EXPECT_EQ(ValueOf(report, QStringLiteral("Chiffre")), QStringLiteral("(not set)"));

    bool previewed = false;
    AnswerForm<QPrintPreviewDialog>(dialogs, [&previewed](QPrintPreviewDialog&) { previewed = true; });
    Ui().Print->trigger();
    EXPECT_TRUE(previewed);
}

}  // namespace
