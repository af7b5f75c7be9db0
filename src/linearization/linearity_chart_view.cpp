/*
 * Draws the linearity chart with Qt Charts, both on screen and into a QPicture for printing.
 * TLinearityChart builds three line series on two value axes in its constructor, with the design's
 * look and German axis titles. Show fills the series and sets the bottom axis to the measuring
 * length and the left axis to a fixed range around the tolerance. It then applies the texts for
 * the language. LinearityChartPicture renders a new chart through a temporary scene.
 */
#include "linearity_chart_view.h"

#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include "catalogue.h"
#include "linearity_chart_texts.h"

namespace {

constexpr int TitlePixels = 24;
constexpr int AxisPixels = 16;
constexpr int LeftAxisMinorTicks = 4;
constexpr qreal CurveWidth = 2;

// Sizes are in pixels, so the text keeps its size in pixels on any device.
QFont ArialPixels(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QFont TitleFont()
{
    QFont font = ArialPixels(TitlePixels);
    font.setItalic(true);
    font.setUnderline(true);
    return font;
}

QList<QPointF> Points(const std::vector<ChartPoint>& curve)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.size()));
    for (const ChartPoint& point : curve)
        points.append(QPointF(point.x, point.y));
    return points;
}

// Each series is parented to the chart and added to it with its points hidden, so only the lines
// are drawn; the names match the Series comments of LinearityCurves.
QLineSeries* NewSeries(QChart& chart, const char* name)
{
    auto* series = new QLineSeries(&chart);
    series->setObjectName(QString::fromLatin1(name));
    series->setPointsVisible(false);
    chart.addSeries(series);
    return series;
}

void SetText(QValueAxis& axis, const BilingualText& title, uint8_t languageCode)
{
    // Without a text for the language, the axis keeps the German title set by the constructor.
    if (const auto text = Pick(title, languageCode))
        axis.setTitleText(QString::fromStdString(*text));
}

}  // namespace

TLinearityChart::TLinearityChart() :
    series1_(NewSeries(*this, "Series1")),
    series2_(NewSeries(*this, "Series2")),
    series3_(NewSeries(*this, "Series3")),
    leftAxis_(new QValueAxis(this)),
    bottomAxis_(new QValueAxis(this))
{
    setBackgroundBrush(Qt::white);
    legend()->hide();
    setTitleFont(TitleFont());
    setTitle(QString::fromLatin1(texts::LinearityDesignTitle));
    // Only the curve and the lower line get pens of their own; Series2 keeps the chart's default
    // pen.
    series1_->setPen(QPen(QColor(0, 0, 128), CurveWidth));
    series3_->setPen(QPen(Qt::black));
    leftAxis_->setTitleText(QString::fromUtf8(texts::NonLinearityAxisTitle.german));
    bottomAxis_->setTitleText(QString::fromUtf8(texts::MeasurementLengthAxisTitle.german));
    leftAxis_->setMinorTickCount(LeftAxisMinorTicks);
    for (QValueAxis* axis : {leftAxis_, bottomAxis_}) {
        axis->setLabelsFont(ArialPixels(AxisPixels));
        axis->setTitleFont(ArialPixels(AxisPixels));
        // With "%g", 100 is labelled "100" and 12.5 is labelled "12.5".
        axis->setLabelFormat(QStringLiteral("%g"));
    }
    addAxis(leftAxis_, Qt::AlignLeft);
    addAxis(bottomAxis_, Qt::AlignBottom);
    // Both axes are added to the chart before any series attaches to them, as Qt Charts requires.
    for (QLineSeries* series : {series1_, series2_, series3_}) {
        series->attachAxis(leftAxis_);
        series->attachAxis(bottomAxis_);
    }
}

void TLinearityChart::ShowCurves(const LinearityCurves& curves, uint32_t lengthMm)
{
    series1_->replace(Points(curves.nonLinearity));
    series2_->replace(Points(curves.upperTolerance));
    series3_->replace(Points(curves.lowerTolerance));
    // The bottom axis spans 0 to the full length, the same span over which LinearityPosition
    // spreads the points.
    bottomAxis_->setRange(0, lengthMm);
}

void TLinearityChart::SetTexts(uint8_t languageCode)
{
    // LinearityTitle is empty for codes other than 0 and 1, so the design title "Linearity" is
    // then cleared, while the axis titles stay.
    setTitle(QString::fromStdString(LinearityTitle(languageCode)));
    SetText(*leftAxis_, texts::NonLinearityAxisTitle, languageCode);
    SetText(*bottomAxis_, texts::MeasurementLengthAxisTitle, languageCode);
}

void TLinearityChart::Show(const LinearityChartContent& content)
{
    ShowCurves(content.curves, content.lengthMm);
    SetTexts(content.languageCode);
    // The left range comes from the tolerance, not from the data: 1000 mm gives B = 100 and a
    // range of ±125, and points beyond it fall outside the plot.
    const AxisRange range = LinearityAxisRange(LinearityTolerance(content.lengthMm));
    leftAxis_->setRange(range.minimum, range.maximum);
}

QPicture LinearityChartPicture(const LinearityChartContent& content, QSize drawnSize)
{
    // The chart is created on the heap and handed to the scene, which deletes it when the scene
    // goes out of scope at the end of this call.
    auto* chart = new TLinearityChart();
    chart->Show(content);
    chart->resize(drawnSize);
    QGraphicsScene scene;
    scene.addItem(chart);
    const QRectF area(QPointF(0, 0), drawnSize);
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, area, area);
    }
    picture.setBoundingRect(area.toRect());
    return picture;
}
