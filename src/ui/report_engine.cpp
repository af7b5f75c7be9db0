/*
 * A report is turned into pages here. The layout's HTML comes from the user's layout folder when a
 * file there can be read, else from the built-in resource, and FillLayout substitutes the report's
 * values and today's date. Render loads that HTML into a QTextDocument and replaces each <img>
 * naming a report picture with a text object that plays the recorded QPicture. It then prints the
 * document onto an A4 device with 15 mm margins. Preview drives this through a print preview,
 * optionally with a save button; WritePdf renders into memory and hands the bytes to
 * WriteFileSafely.
 */
#include "report_engine.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include "dialog_service.h"
#include "file_access.h"
#include "report_layout.h"

namespace {

constexpr qint64 kLongestUserLayout = 1024 * 1024;
constexpr int kPrintResolution = 300;  // dots per inch
constexpr qreal kMarginMm = 15.0;

NamedValues Utf8Values(const Report& report)
{
    // Date is put first. FillLayout's insert_or_assign lets a later entry of the same name win, so
    // a report's own Date replaces today's.
    NamedValues values{{"Date", QDate::currentDate().toString(Qt::ISODate).toStdString()}};
    for (const auto& [name, text] : report.values)
        values.emplace_back(name.toStdString(), text.toStdString());
    return values;
}

// The pictures of a report in its document: each <img src="name"> of a picture becomes an
// object that the document lays out at the picture's size and that draws the recorded
// drawing into its place, so that a printer or PDF gets lines and text, not pixels.
class PictureObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int ObjectType = QTextFormat::UserObject + 1;
    static constexpr int NameProperty = QTextFormat::UserProperty + 1;

    explicit PictureObjects(const Report& report) : report_(report) { }

    // Puts the objects in the places of the layout's <img> tags of the report's pictures.
    void Place(QTextDocument& document)
    {
        // The layout calls this object while the document is laid out and printed, so the object
        // must outlive print(); Render keeps it on its stack until then.
        document.documentLayout()->registerHandler(ObjectType, this);
        // Places are collected in a first pass so that editing the document does not disturb the
        // iteration over its blocks and fragments.
        std::vector<std::pair<int, QString>> places;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                // A fragment can hold several neighbouring images of one format, one character
                // each, so every position is taken: a fragment of length 2 at position 40 gives
                // places 40 and 41. Images whose name is no report picture stay ordinary images.
                if (format.isImageFormat() && Picture(format.toImageFormat().name()))
                    for (int at = 0; at < fragment.fragment().length(); ++at)
                        places.emplace_back(fragment.fragment().position() + at, format.toImageFormat().name());
            }
        for (auto place = places.rbegin(); place != places.rend(); ++place) {
            QTextCursor cursor(&document);
            cursor.setPosition(place->first);
            // The cursor selects exactly the image character, so insertText replaces it with the
            // object character and keeps every other position in place.
            cursor.setPosition(place->first + 1, QTextCursor::KeepAnchor);
            QTextCharFormat object;
            object.setObjectType(ObjectType);
            object.setProperty(NameProperty, place->second);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
        }
    }

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        const ReportPicture* picture = Picture(format.stringProperty(NameProperty));
        const QPaintDevice* device = document->documentLayout()->paintDevice();
        // The size is given in device dots. At 300 dpi one millimetre is 300/25.4 ≈ 11.81 dots, so
        // a 100 × 50 mm picture lays out as about 1181 × 591 dots. Without a paint device, 96 dpi
        // is assumed, and an unknown name gets an empty size.
        const qreal dotsPerMm = (device ? device->logicalDpiX() : kScreenDpi) / kMmPerInch;
        return picture ? picture->sizeMm * dotsPerMm : QSizeF();
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        const ReportPicture* picture = Picture(format.stringProperty(NameProperty));
        // A missing picture or an empty drawing leaves its space blank. This also keeps the
        // divisions by the drawing's width and height below away from zero.
        if (!picture || picture->drawing.boundingRect().isEmpty())
            return;
        const QRectF drawn = picture->drawing.boundingRect();
        // A picture plays itself scaled from its own resolution to the device's: undone here,
        // so that its bounding rectangle fills the rectangle given.
        const QPaintDevice& device = *painter->device();
        // Example: for a drawing recorded at 96 dpi and played on a 300 dpi writer, the factor is
        // 96/300 = 0.32.
        const qreal unscaledX = qreal(picture->drawing.logicalDpiX()) / device.logicalDpiX();
        const qreal unscaledY = qreal(picture->drawing.logicalDpiY()) / device.logicalDpiY();
        painter->save();
        painter->translate(rect.topLeft());
        // The transforms act in this order: move to the target's corner, scale the drawing's
        // bounds to the target's size, then shift the bounds' top-left to the origin. That puts
        // the drawing's top-left on the target's.
        painter->scale(rect.width() / drawn.width() * unscaledX, rect.height() / drawn.height() * unscaledY);
        painter->translate(-drawn.topLeft());
        painter->drawPicture(0, 0, picture->drawing);
        painter->restore();
    }

private:
    static constexpr qreal kScreenDpi = 96.0;
    static constexpr qreal kMmPerInch = 25.4;

    const ReportPicture* Picture(const QString& name) const
    {
        for (const auto& [pictureName, picture] : report_.pictures)
            if (pictureName == name)
                return &picture;
        return nullptr;
    }

    const Report& report_;
};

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
    // An empty folder turns user layouts off. Any read failure falls through to the built-in
    // layout, and a missing built-in layout gives an empty text.
    if (!userLayoutFolder_.isEmpty()) {
        const auto userLayout = ReadRegularFile(QDir(userLayoutFolder_).filePath(fileName), kLongestUserLayout);
        if (const QByteArray* text = std::get_if<QByteArray>(&userLayout))
            return QString::fromUtf8(*text);
    }
    QFile builtIn(QStringLiteral(":/reports/") + fileName);
    return builtIn.open(QIODevice::ReadOnly) ? QString::fromUtf8(builtIn.readAll()) : QString();
}

Report ReportOf(
    const QString& layout, const NamedValues& values, std::vector<std::pair<QString, ReportPicture>> pictures)
{
    Report report{layout, {}, std::move(pictures)};
    for (const auto& [name, text] : values)
        report.values.emplace_back(QString::fromStdString(name), QString::fromStdString(text));
    return report;
}

QString ReportEngine::Html(const Report& report) const
{
    // The layout and the values go to FillLayout as UTF-8, and the result comes back as a QString.
    return QString::fromStdString(FillLayout(LayoutText(report.layout).toStdString(), Utf8Values(report)));
}

void ReportEngine::Render(const Report& report, QPagedPaintDevice& device) const
{
    QTextDocument document;
    document.setHtml(Html(report));
    PictureObjects pictures(report);
    pictures.Place(document);
    document.print(&device);
}

void ReportEngine::Preview(const Report& report, QWidget* parent, const PdfSaving& saving)
{
    QPrinter printer(QPrinter::HighResolution);
    PrepareA4(printer);
    printer.setDocName(saving.fileName);
    QPrintPreviewDialog preview(&printer, parent);
    // The preview emits paintRequested whenever it needs its pages, so Render runs anew each time.
    // The lambda holds report and this by reference, which is sound because the preview is shown
    // modally and ends in this call.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
        [this, &report](QPrinter* target) { Render(report, *target); });
    if (saving.save) {
        // The button goes on the first tool bar found in the preview; if there is none, the
        // preview appears without it. The object name gives the button a fixed name to look it up
        // by.
        if (auto* toolBar = preview.findChild<QToolBar*>()) {
            QAction* save = toolBar->addAction(saving.caption);
            save->setObjectName(QStringLiteral("SaveAsPdf"));
            // The preview is the connection's context, so the connection ends with the dialog.
            QObject::connect(save, &QAction::triggered, &preview, saving.save);
        }
    }
    // Through the service, a test can answer the preview like any other form.
    if (dialogs_)
        dialogs_->ShowForm(preview);
    else
        preview.exec();
}

QString ReportEngine::WritePdf(const Report& report, const QString& path)
{
    // A refused path is reported before anything is rendered.
    if (const QString refused = RefusedTarget(path); !refused.isEmpty())
        return refused;
    // The PDF is built in memory so that nothing reaches the disk until it is complete.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer goes out of scope before the buffer's data is taken, so nothing more is
        // written into it afterwards.
        QPdfWriter writer(&pdf);
        writer.setResolution(kPrintResolution);
        writer.setCreator(QStringLiteral("SSI-Tesmira"));
        PrepareA4(writer);
        Render(report, writer);
    }
    return WriteFileSafely(path, pdf.data());
}

#include "report_engine.moc"
