#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class ChartWindow;
class LeftAxis;
class QChart;
class QLineSeries;
class QValueAxis;
namespace Ui {
class TSensorTestDlg;
}

// The sensor test's window: the live position as a scrolling line chart over the whole
// screen, the value in millimetres, the temperature, and the statistics line. It is shown
// beside the main window, not modally. Quit or closing it ends the test: TestRunning turns
// false, the window hides at once and TestEnded is emitted; whoever runs the test lets
// go of the sensor and then destroys the window.
class TSensorTestDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSensorTestDlg(QWidget* owner);
    ~TSensorTestDlg() override;

    Ui::TSensorTestDlg* Controls() const { return ui.get(); }
    QChart& Chart() const { return *chart_; }
    QLineSeries& Series2() const { return *series2_; }
    QValueAxis& LeftAxis() const { return *leftAxis_; }
    QValueAxis& BottomAxis() const { return *bottomAxis_; }
    // The chart's title text; the title itself is not shown.
    const QString& ChartTitle() const { return chartTitle_; }

    bool TestRunning() const { return testRunning_; }
    // The texts of the language (none for codes other than 0 and 1) and the left axis's
    // unit in half-micron mode.
    void SetTexts(uint8_t languageCode, bool halfMicron);
    // The series shows the window's points; the left axis takes its range once a sample set it.
    void ShowChart(const ChartWindow& window, const ::LeftAxis& axis);
    // The value and the temperature are greyed while the reading is stale.
    void ShowStale(bool stale);

    void QuitClick();
    void FormShow();
    void FormResize();
    void ArrangeControls();

signals:
    // TestRunning has just turned false.
    void TestEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape ends the test as closing does.
    void reject() override;

private:
    void FormPaint();
    void EndTest();
    void SetUpChart();
    void SetUpBanner();
    void FitFieldsToTheirTexts();
    void ColourTextOnTheGradient();

    std::unique_ptr<Ui::TSensorTestDlg> ui;
    QChart* chart_ = nullptr;
    QLineSeries* series2_ = nullptr;
    QValueAxis* leftAxis_ = nullptr;
    QValueAxis* bottomAxis_ = nullptr;
    QString chartTitle_;
    bool testRunning_ = true;
    bool stale_ = false;
    // The statistics line and the bottom row keep their distance from the bottom edge.
    int statisticsFromBottom_ = 0;
    int bottomRowFromBottom_ = 0;
};
