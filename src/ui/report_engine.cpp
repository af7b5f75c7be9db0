#include "report_engine.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>

#include "dialog_service.h"
#include "file_access.h"
#include "report_layout.h"

namespace {

constexpr qint64 kLongestUserLayout = 1024 * 1024;
constexpr int kPrintResolution = 300;  // dots per inch
// Pictures are drawn at four times their size: sharp at 300 dpi for pictures up to the
// width of the page.
constexpr qreal kPictureScale = 4.0;
constexpr qreal kMarginMm = 15.0;

NamedValues Utf8Values(const Report& report)
{
    NamedValues values{{"Date", QDate::currentDate().toString(Qt::ISODate).toStdString()}};
    for (const auto& [name, text] : report.values)
        values.emplace_back(name.toStdString(), text.toStdString());
    return values;
}

// The picture as an image of kPictureScale times its size that the document lays out at
// its size; an SVG that cannot be read shows as an empty frame.
QImage SharpPicture(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    const QSize size = renderer.isValid() ? renderer.defaultSize() : QSize(1, 1);
    QImage image(size * kPictureScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(kPictureScale);
    return image;
}

void PrepareA4(QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

}  // namespace

QString UserLayoutFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QOR");
}

ReportEngine::ReportEngine(QString userLayoutFolder, DialogService* dialogs) :
    userLayoutFolder_(std::move(userLayoutFolder)), dialogs_(dialogs)
{
}

QString ReportEngine::LayoutText(const QString& layout) const
{
    const QString fileName = layout + QStringLiteral(".html");
    if (!userLayoutFolder_.isEmpty()) {
        const auto userLayout = ReadRegularFile(QDir(userLayoutFolder_).filePath(fileName), kLongestUserLayout);
        if (const QByteArray* text = std::get_if<QByteArray>(&userLayout))
            return QString::fromUtf8(*text);
    }
    QFile builtIn(QStringLiteral(":/reports/") + fileName);
    return builtIn.open(QIODevice::ReadOnly) ? QString::fromUtf8(builtIn.readAll()) : QString();
}

Report ReportOf(const QString& layout, const NamedValues& values, std::vector<std::pair<QString, QByteArray>> svgImages)
{
    Report report{layout, {}, std::move(svgImages)};
    for (const auto& [name, text] : values)
        report.values.emplace_back(QString::fromStdString(name), QString::fromStdString(text));
    return report;
}

QString ReportEngine::Html(const Report& report) const
{
    return QString::fromStdString(FillLayout(LayoutText(report.layout).toStdString(), Utf8Values(report)));
}

void ReportEngine::Render(const Report& report, QPagedPaintDevice& device) const
{
    QTextDocument document;
    for (const auto& [name, svg] : report.svgImages)
        document.addResource(QTextDocument::ImageResource, QUrl(name), SharpPicture(svg));
    document.setHtml(Html(report));
    document.print(&device);
}

void ReportEngine::Preview(const Report& report, QWidget* parent, const PdfSaving& saving)
{
    QPrinter printer(QPrinter::HighResolution);
    PrepareA4(printer);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
        [this, &report](QPrinter* target) { Render(report, *target); });
    if (saving.save) {
        if (auto* toolBar = preview.findChild<QToolBar*>()) {
            QAction* save = toolBar->addAction(saving.caption);
            save->setObjectName(QStringLiteral("SaveAsPdf"));
            QObject::connect(save, &QAction::triggered, &preview, saving.save);
        }
    }
    if (dialogs_)
        dialogs_->ShowForm(preview);
    else
        preview.exec();
}

QString ReportEngine::WritePdf(const Report& report, const QString& path)
{
    if (const QString refused = RefusedTarget(path); !refused.isEmpty())
        return refused;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(kPrintResolution);
        writer.setCreator(QStringLiteral("SSI-Tesmira"));
        PrepareA4(writer);
        Render(report, writer);
    }
    return WriteFileSafely(path, pdf.data());
}
