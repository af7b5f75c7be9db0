#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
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

// The first page of a PDF as pdftoppm draws it at dpi.
QImage PdfPage(const QString& path, int dpi)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi), path,
            path});
    pdftoppm.waitForFinished();
    return QImage(path + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle that holds every pixel of the kind.
template <class Kind> QRect BoundsOf(const QImage& image, Kind kind)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (kind(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A red frame and a blue line that leaves it: the line is clipped to the frame.
ReportPicture Chart()
{
    ReportPicture chart{QPicture(), QSizeF(100, 50)};
    QPainter painter(&chart.drawing);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(10, 10, 380, 180);
    painter.setClipRect(10, 10, 380, 180);
    painter.setPen(QPen(Qt::blue, 4));
    painter.drawPolyline(QPolygonF({QPointF(10, 190), QPointF(200, -100), QPointF(390, 120)}));
    painter.end();
    chart.drawing.setBoundingRect(QRect(0, 0, 400, 200));
    return chart;
}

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

// The picture goes into the PDF as lines, no image, at its size, and clipped as it was drawn.
TEST_F(ReportEngineTest, PdfIsOnePageWithTheValuesAndThePictureAsLines)
{
    const QString pdf = Path("report.pdf");
    ASSERT_EQ(engine_.WritePdf(
                  {"Linearity", {{"Model", "K-Series"}, {"FactoryNumber", "12345678"}}, {{"chart", Chart()}}}, pdf),
        QString());
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("K-Series"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12345678")));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    images.waitForFinished();
    EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).count(QLatin1Char('\n')), 2);  // the header alone

    // At 254 dpi a millimetre is 10 pixels: the frame is 95 x 45 mm, and the blue line
    // stays within it.
    const QImage page = PdfPage(pdf, 254);
    const QRect frame
        = BoundsOf(page, [](QRgb pixel) { return qRed(pixel) > 160 && qGreen(pixel) < 96 && qBlue(pixel) < 96; });
    const QRect line
        = BoundsOf(page, [](QRgb pixel) { return qBlue(pixel) > 160 && qRed(pixel) < 96 && qGreen(pixel) < 96; });
    EXPECT_NEAR(frame.width(), 950, 10);
    EXPECT_NEAR(frame.height(), 450, 10);
    ASSERT_FALSE(line.isEmpty());
    EXPECT_TRUE(frame.contains(line)) << "line top " << line.top() << ", frame top " << frame.top();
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
