#include <QAction>
#include <QDate>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

#include "lin_page.h"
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

// The linearization row's caption follows the factor at address 501, as the option's own
// caption does, before and after an export has read the whole table.
TEST_F(ParameterReportWindow, LinearizationCaptionFollowsTheFactor)
{
    const struct {
        uint8_t factor;
        uint8_t lastEntry;
        const char* option;
        const char* caption;
    } cases[] = {
        {0, 5, "exclude reflection", "Exclude Reflection:"},
        {3, 0, "internal linearization", "Internal Linearization:"},
    };
    const QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        StartWithSensor({.linBytes = {{200, c.lastEntry}, {500, c.lastEntry}, {501, c.factor}}}, 0);
        Tick();
        EXPECT_EQ(Ui().Measurement2->Linearisierung->text(), c.option);
        EXPECT_EQ(ValueOf(form->Reports().ParameterReport(), "IntLinearizationText"), c.caption);

        dialogs.fileNames.push_back(folder.filePath(QString::number(c.factor) + ".txt"));
        Ui().LinPage->WriteLinFile->click();
        WaitForOperation();
        ASSERT_TRUE(Session().LinTableCached());
        EXPECT_EQ(ValueOf(form->Reports().ParameterReport(), "IntLinearizationText"), c.caption);
        form.reset();
        host->Stop();
    }
}

// The preview's own button writes the PDF at once and says where it went; a file that is
// there already is replaced only when the user says so.
TEST_F(ParameterReportWindow, PreviewSavesThePdfStraightAway)
{
    StartWithSensor({}, 0);
    Tick();
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    dialogs.fileNames = {path, path};
    QString documentName;
    AnswerForm<QPrintPreviewDialog>(dialogs, [this, &documentName](QPrintPreviewDialog& preview) {
        documentName = preview.printer()->docName();
        QAction* save = preview.findChild<QAction*>(QStringLiteral("SaveAsPdf"));
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->text(), QStringLiteral("Save as PDF..."));
        save->trigger();
        dialogs.answers.push_back(DialogAnswer::No);
        save->trigger();
    });
    Ui().Print->trigger();

    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    const QString offered = "12345678 " + QDate::currentDate().toString(Qt::ISODate) + ".pdf";
    EXPECT_EQ(dialogs.fileRequests[0].fileName, offered);
    EXPECT_EQ(documentName, offered);  // what the printer dialog's "print to file" offers
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "The report has been saved:\n" + path);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("File already exists. Overwrite?"));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

}  // namespace
