/*
 * Builds the test window that fills the screen: a banner label, a logo rendered from SVG, a chart
 * drawing one white line series on the banner's red, and the value and temperature fields.
 * FormShow sizes the window to the screen and ArrangeControls places every part. It then recolours
 * the labels for the grey gradient that FormPaint draws behind them. The Statistics line and the
 * bottom row keep the distance from the bottom edge that they have in the designed layout, as
 * measured in the constructor. Quit, closing and Escape all lead to EndTest, which emits TestEnded
 * once.
 */
#include "sensor_test_dialog.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QValueAxis>
#include <utility>

#include "control_colours.h"
#include "control_texts.h"
#include "labeled_edit.h"
#include "stream_records.h"
#include "test_window_texts.h"
#include "text_contrast.h"
#include "ui_sensor_test_dialog.h"

namespace {

const QColor BannerColour{194, 0, 48};
const QColor GradientTop{255, 255, 255};
const QColor GradientBottom{64, 64, 64};
// The chart's top-left corner is at (25, 150).
constexpr int ChartTop = 150;
constexpr int ChartLeft = 25;
// Subtracted from the window width: the chart starts 25 pixels in from the left and ends 25 pixels
// short of the right edge.
constexpr int ChartMarginWidth = 50;
// Subtracted from the window height: a chart starting at 150 then ends 95 pixels above the bottom
// edge.
constexpr int ChartMarginHeight = 245;
constexpr int BannerAboveChart = 42;
constexpr int LogoFromRight = 120;
constexpr int LogoSize = 105;
// The logo ends above the banner, which begins 42 pixels above the chart (at 108).
constexpr int LogoTop = ChartTop - BannerAboveChart - LogoSize;
// The window is made 50 pixels shorter than the screen.
constexpr int ScreenHeightLeft = 50;
constexpr int BannerFontPixels = 29;
constexpr int RegisteredSign = 174;  // ® in Latin-1
constexpr int FieldPadding = 16;     // the edit's frame and margins either side of its text
const QColor StaleText{112, 112, 112};

// TextColourOnGradient works on Rgb values, so the gradient's QColors are converted before the
// call.
Rgb ToRgb(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

// The pixmap is filled transparent before rendering, so any area the SVG leaves unpainted stays
// see-through over the background.
QPixmap Logo()
{
    QPixmap logo(LogoSize, LogoSize);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    QSvgRenderer(QStringLiteral(":/sensortest/test_logo.svg")).render(&painter);
    return logo;
}

}  // namespace

TSensorTestDlg::TSensorTestDlg(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TSensorTestDlg>())
{
    ui->setupUi(this);
    // CustomizeWindowHint limits the title bar to the hints listed here: title, system menu and
    // close button, with no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    SetUpBanner();
    SetUpChart();
    for (TLabeledEdit* field : {ui->Value, ui->Temperature})
        SetControlColour(field, ButtonFaceColour());
    FitFieldsToTheirTexts();
    // Measured right after setupUi, before any resize, so both distances come from the designed
    // window height.
    statisticsFromBottom_ = height() - ui->Statistics->y();
    bottomRowFromBottom_ = height() - ui->BottomRow->y();
    connect(ui->Quit, &QPushButton::clicked, this, &TSensorTestDlg::QuitClick);
}

TSensorTestDlg::~TSensorTestDlg() = default;

// The fields are as wide as the longest text they show in either language, so that the
// bottom row keeps its room for the buttons on a small screen.
void TSensorTestDlg::FitFieldsToTheirTexts()
{
    // Sets the edit to the widest candidate text in its own font plus FieldPadding. The fixed
    // horizontal size policy keeps the layout from stretching or shrinking the field.
    const auto fitTo = [](TLabeledEdit* field, std::initializer_list<QString> longest) {
        const QFontMetrics metrics(field->edit()->font());
        int width = 0;
        for (const QString& text : longest)
            width = std::max(width, metrics.horizontalAdvance(text));
        field->edit()->setFixedWidth(width + FieldPadding);
        field->setSizePolicy(QSizePolicy::Fixed, field->sizePolicy().verticalPolicy());
    };
    fitTo(ui->Value,
        {QStringLiteral("-00000.0000"), QString::fromUtf8(texts::NoValidMagnet.english),
            QString::fromUtf8(texts::NoValidMagnet.german)});
    // The text shown for −128 is taken as the temperature field's widest text.
    fitTo(ui->Temperature, {QString::fromStdString(TemperatureText(-128))});
}

void TSensorTestDlg::ShowStale(bool stale)
{
    // std::exchange returns the previous state, so an unchanged state repaints nothing.
    if (std::exchange(stale_, stale) == stale)
        return;
    for (TLabeledEdit* field : {ui->Value, ui->Temperature}) {
        QPalette colours = field->edit()->palette();
        // When the reading is no longer stale, the text goes back to the dialog's own text colour
        // rather than a fixed one.
        colours.setColor(QPalette::Text, stale ? StaleText : palette().color(QPalette::Text));
        field->edit()->setPalette(colours);
    }
}

void TSensorTestDlg::SetUpBanner()
{
    // The %c argument 174 inserts the registered sign.
    ui->sonalithLabel->setText(QString::asprintf(" Sonalith%c Position Output", RegisteredSign));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(BannerFontPixels);
    ui->sonalithLabel->setFont(font);
    QPalette colours = ui->sonalithLabel->palette();
    colours.setColor(QPalette::Window, BannerColour);
    colours.setColor(QPalette::WindowText, Qt::white);
    ui->sonalithLabel->setPalette(colours);
    // Without autofill, the label would not paint its Window colour, and the banner would show the
    // gradient behind it.
    ui->sonalithLabel->setAutoFillBackground(true);
    ui->qorLogo->setPixmap(Logo());
}

// The chart draws white on the banner's red; no legend, no title, no animation: it is
// redrawn up to 30 times a second.
void TSensorTestDlg::SetUpChart()
{
    chart_ = new QChart();
    chart_->setBackgroundBrush(BannerColour);
    chart_->legend()->hide();
    // The title text is kept in chartTitle_ but never set on the chart.
    chartTitle_ = texts::ChartTitle;
    series2_ = new QLineSeries(chart_);
    series2_->setObjectName(QStringLiteral("Series2"));
    series2_->setPen(QPen(Qt::white, 1));
    series2_->setPointsVisible(false);
    chart_->addSeries(series2_);
    // Both axes are parented to the chart, so the chart deletes them along with itself.
    leftAxis_ = new QValueAxis(chart_);
    bottomAxis_ = new QValueAxis(chart_);
    leftAxis_->setTitleText(QString::fromUtf8(texts::AxisTitle.english));
    // This range holds only until the first ShowChart call, which moves it to follow the points.
    bottomAxis_->setRange(0, ChartWindow::LastXBeforeScrolling + 1);
    for (QValueAxis* axis : {leftAxis_, bottomAxis_}) {
        axis->setLabelsColor(Qt::white);
        axis->setTitleBrush(Qt::white);
        // A point smaller than the labels and plain, so that the title fits beside a low chart.
        QFont titleFont = axis->labelsFont();
        // One point smaller than the label font.
        titleFont.setPointSizeF(titleFont.pointSizeF() - 1);
        axis->setTitleFont(titleFont);
        axis->setLabelFormat(QStringLiteral("%.0f"));
    }
    chart_->addAxis(leftAxis_, Qt::AlignLeft);
    chart_->addAxis(bottomAxis_, Qt::AlignBottom);
    series2_->attachAxis(leftAxis_);
    series2_->attachAxis(bottomAxis_);
    ui->Diagramm->setChart(chart_);
    ui->Diagramm->setRenderHint(QPainter::Antialiasing, false);
}

void TSensorTestDlg::SetTexts(uint8_t languageCode, bool halfMicron)
{
    ApplyTexts(*this, ResolveTexts(SensorTestWindowTexts(), languageCode, false));
    // Pick yields nothing for other language codes, and then the title set in SetUpChart stays:
    // English, without the half-micron unit.
    if (const auto title = Pick(halfMicron ? texts::AxisTitleHalfMicron : texts::AxisTitle, languageCode))
        leftAxis_->setTitleText(QString::fromStdString(*title));
}

void TSensorTestDlg::ShowChart(const ChartWindow& window, const ::LeftAxis& axis)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(window.Points().size()));
    for (const ChartWindow::Point& point : window.Points())
        points.append(QPointF(static_cast<qreal>(point.x), point.y));
    series2_->replace(points);
    // Reads front(), so the window must hold at least one point here.
    const auto firstX = static_cast<qreal>(window.Points().front().x);
    // The x range always spans LastXBeforeScrolling + 1 from the first point; with a first x of 40
    // it runs from 40 to 40 + LastXBeforeScrolling + 1, which scrolls the view as old points drop
    // out.
    bottomAxis_->setRange(firstX, firstX + ChartWindow::LastXBeforeScrolling + 1);
    // Until a sample has set the axis, its Minimum is NoSample and the left axis keeps its current
    // range.
    if (axis.Minimum() != ::LeftAxis::NoSample)
        leftAxis_->setRange(axis.Minimum(), axis.Maximum());
}

void TSensorTestDlg::QuitClick() { EndTest(); }

void TSensorTestDlg::EndTest()
{
    // Only the first of Quit, close or Escape finds testRunning_ true and emits TestEnded; later
    // calls only hide the window.
    const bool wasRunning = std::exchange(testRunning_, false);
    hide();
    if (wasRunning)
        emit TestEnded();
}

void TSensorTestDlg::FormShow()
{
    // Uses the screen the dialog is on, so the window fills that screen.
    const QRect screen = this->screen()->geometry();
    resize(screen.width(), screen.height() - ScreenHeightLeft);
    move(screen.topLeft());
    ArrangeControls();
}

void TSensorTestDlg::FormResize() { ArrangeControls(); }

void TSensorTestDlg::ArrangeControls()
{
    const int chartWidth = width() - ChartMarginWidth;
    // For a 1920 × 1030 window, the chart lies at (25, 150) and is 1870 × 785 pixels.
    ui->Diagramm->setGeometry(ChartLeft, ChartTop, chartWidth, height() - ChartMarginHeight);
    // The banner is as wide as the chart and sits 42 pixels above it, at y = 108.
    ui->sonalithLabel->setGeometry(ChartLeft, ChartTop - BannerAboveChart, chartWidth, ui->sonalithLabel->height());
    // For a window 1920 pixels wide, the logo's left edge is at x = 1800.
    ui->qorLogo->move(width() - LogoFromRight, LogoTop);
    ui->Statistics->setGeometry(ChartLeft, height() - statisticsFromBottom_, chartWidth, ui->Statistics->height());
    ui->BottomRow->setGeometry(ChartLeft, height() - bottomRowFromBottom_, chartWidth, ui->BottomRow->height());
    // The labels have just moved, so the band of gradient behind each of them has to be worked out
    // again.
    ColourTextOnTheGradient();
}

// The gradient runs from white to dark grey: each text drawn on it is black or white,
// whichever reads better over the band behind it.
void TSensorTestDlg::ColourTextOnTheGradient()
{
    for (QLabel* label : {ui->Statistics, ui->Label1, ui->Value->label(), ui->Temperature->label()}) {
        // Takes the label's top in dialog coordinates and expresses its span as fractions of the
        // height. A label from 900 to 920 in a window 1030 high covers about 0.874 to 0.893 of the
        // gradient.
        const int top = label->mapTo(this, QPoint(0, 0)).y();
        const Rgb colour = TextColourOnGradient(ToRgb(GradientTop), ToRgb(GradientBottom),
            static_cast<double>(top) / height(), static_cast<double>(top + label->height()) / height());
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
        label->setPalette(colours);
    }
}

void TSensorTestDlg::FormPaint()
{
    QPainter painter(this);
    // A vertical gradient from the top edge, in white, to the bottom edge, in dark grey.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, GradientTop);
    gradient.setColorAt(1, GradientBottom);
    painter.fillRect(rect(), gradient);
}

void TSensorTestDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the window is sized to its screen and laid out again each time it
    // appears.
    FormShow();
}

void TSensorTestDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// The base paintEvent is not called, as FormPaint fills the whole rectangle itself.
void TSensorTestDlg::paintEvent(QPaintEvent*) { FormPaint(); }

void TSensorTestDlg::closeEvent(QCloseEvent* event)
{
    EndTest();
    // The close goes ahead; EndTest has already hidden the window and ended the test.
    event->accept();
}

// QDialog::reject is not called, so no result is set and the rejected and finished signals are not
// emitted; EndTest hides the window instead.
void TSensorTestDlg::reject() { EndTest(); }
