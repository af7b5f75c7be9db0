#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../support/qt_printers.h"
#include "../support/read_only_folder.h"
#include "report_engine.h"

namespace {

QString PdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

int PdfPages(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished();
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? 0 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

const QByteArray kChart = R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">
<rect x="10" y="10" width="380" height="180" fill="none" stroke="black"/>
<polyline points="10,190 200,40 390,120" fill="none" stroke="blue"/></svg>)";

class ReportEngineTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
    ReportEngine engine_{folder_.path()};
};

TEST_F(ReportEngineTest, BuiltInLayoutsShowTheValuesEscapedAndTheDate)
{
    const QString html = engine_.Html({"Report_eng", {{"Model", "K<H> & \"1\""}, {"Resolution", "5 µm"}}, {}});
    EXPECT_TRUE(html.contains(QStringLiteral("K&lt;H&gt; &amp; &quot;1&quot;")));
    EXPECT_TRUE(html.contains(QStringLiteral("5 µm")));
    EXPECT_TRUE(html.contains(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_FALSE(html.contains(QStringLiteral("{{")));
    for (const char* layout : {"Report_deu", "Linearity"})
        EXPECT_TRUE(engine_.Html({layout, {}, {}}).contains(QStringLiteral("<table"))) << layout;
}

// A user's layout replaces the built-in one only when it can be read whole as a file.
TEST_F(ReportEngineTest, UserLayoutTakesThePlaceOfTheBuiltInOne)
{
    WriteText(Path("Report_eng.html"), "<p>Own {{Model}}</p>");
    EXPECT_EQ(engine_.Html({"Report_eng", {{"Model", "KH"}}, {}}), QStringLiteral("<p>Own KH</p>"));

    WriteText(Path("Report_deu.html"), QByteArray(1024 * 1024 + 1, 'x'));
    EXPECT_TRUE(engine_.Html({"Report_deu", {}, {}}).contains(QStringLiteral("<table")));
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("Linearity.html")));
    EXPECT_TRUE(engine_.Html({"Linearity", {}, {}}).contains(QStringLiteral("<table")));
}

TEST_F(ReportEngineTest, PdfIsOnePageWithTheValuesAndThePicture)
{
    const QString pdf = Path("report.pdf");
    ASSERT_EQ(engine_.WritePdf(
                  {"Linearity", {{"Model", "K-Series"}, {"FactoryNumber", "12345678"}}, {{"chart", kChart}}}, pdf),
        QString());
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("K-Series"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12345678")));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    images.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(images.readAllStandardOutput()).contains(QStringLiteral("1600   800")));
}

// Only a regular file is written, and a file that was there stays as it was when the new one
// cannot be written.
TEST_F(ReportEngineTest, PdfGoesOnlyWhereARegularFileMayStand)
{
    EXPECT_FALSE(engine_.WritePdf({"Report_eng", {}, {}}, QStringLiteral("/dev/null")).isEmpty());
    EXPECT_FALSE(engine_.WritePdf({"Report_eng", {}, {}}, folder_.path()).isEmpty());
    EXPECT_FALSE(engine_.WritePdf({"Report_eng", {}, {}}, Path("missing/report.pdf")).isEmpty());
    WriteText(Path("kept.pdf"), "old");
    {
        const ReadOnlyFolder readOnly(folder_.path().toStdString());
        EXPECT_FALSE(engine_.WritePdf({"Report_eng", {}, {}}, Path("kept.pdf")).isEmpty());
    }
    QFile kept(Path("kept.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

}  // namespace
