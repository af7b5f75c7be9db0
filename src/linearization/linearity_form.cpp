/*
 * Builds the linearity window from its designed form, fills its six labelled fields with the
 * sensor data, hands the chart content to its chart, and turns that content and the fields into
 * the report shown in a print preview. ShowChart keeps its own copy of the content, so PrintClick
 * builds the report from what the window shows. The field and label texts are read back from the
 * controls only at print time.
 */
#include "linearity_form.h"

#include "control_colours.h"
#include "control_texts.h"
#include "labeled_edit.h"
#include "linearity_chart_texts.h"
#include "linearity_chart_view.h"
#include "linearity_report.h"
#include "session_dialogs.h"
#include "ui_linearity_form.h"

TLinearityForm::TLinearityForm(QWidget* owner, DialogService& dialogs) :
    QWidget(owner, Qt::Window),
    ui(std::make_unique<Ui::TLinearityForm>()),
    dialogs_(dialogs),
    chart_(new TLinearityChart())
{
    ui->setupUi(this);
    // Closing the window deletes it, which is why CloseLinClick only calls close.
    setAttribute(Qt::WA_DeleteOnClose);
    SetControlColour(this, WindowColour);
    setAutoFillBackground(true);
    ui->Chart1->setChart(chart_);
    ui->Chart1->setRenderHint(QPainter::Antialiasing);
    setWindowState(Qt::WindowMaximized);
    connect(ui->Print, &QPushButton::clicked, this, &TLinearityForm::PrintClick);
    connect(ui->CloseLin, &QPushButton::clicked, this, &TLinearityForm::CloseLinClick);
}

TLinearityForm::~TLinearityForm() = default;

void TLinearityForm::SetTexts(uint8_t languageCode)
{
    ApplyTexts(*this, ResolveTexts(LinearityWindowTexts(), languageCode, false));
    chart_->SetTexts(languageCode);
}

std::array<TLabeledEdit*, SensorDataFieldCount> TLinearityForm::Fields() const
{
    // This order fixes each field's index in SensorDataTexts. ShowSensorData, FieldTexts,
    // LabelTexts and FactoryNumberField in PrintClick all rely on it.
    return {ui->SensorType, ui->SensorLength, ui->SensorResolution, ui->SensorGradient, ui->SensorFN, ui->SensorSW};
}

void TLinearityForm::ShowSensorData(const SensorDataTexts& texts)
{
    const auto fields = Fields();
    for (std::size_t field = 0; field < SensorDataFieldCount; ++field)
        fields[field]->setText(QString::fromStdString(texts[field]));
}

SensorDataTexts TLinearityForm::FieldTexts() const
{
    SensorDataTexts texts;
    const auto fields = Fields();
    for (std::size_t field = 0; field < SensorDataFieldCount; ++field)
        texts[field] = fields[field]->text().toStdString();
    return texts;
}

SensorDataTexts TLinearityForm::LabelTexts() const
{
    SensorDataTexts texts;
    const auto fields = Fields();
    for (std::size_t field = 0; field < SensorDataFieldCount; ++field)
        texts[field] = fields[field]->labelText().toStdString();
    return texts;
}

void TLinearityForm::ShowChart(const LinearityChartContent& content)
{
    // The copy is what PrintClick later builds the report and the PDF language from.
    content_ = content;
    chart_->Show(content_);
}

void TLinearityForm::PrintClick()
{
    setWindowState(Qt::WindowMaximized);
    // The fields are read once and serve both the report and the factory number passed to the PDF
    // saving.
    const SensorDataTexts fields = FieldTexts();
    const Report report = LinearityReport(content_, fields, LabelTexts());
    // The window is hidden during the preview. Once Preview returns, deleteLater releases it at
    // the next pass of the event loop.
    hide();
    ReportEngine engine(UserLayoutFolder(), &dialogs_);
    engine.Preview(report, parentWidget(),
        PdfSavingOf(dialogs_, parentWidget(), content_.languageCode, engine, report, fields[FactoryNumberField]));
    deleteLater();
}

void TLinearityForm::CloseLinClick() { close(); }
