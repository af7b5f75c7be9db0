#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "bilingual_text.h"
#include "dialog_service.h"
#include "lin_page.h"

class SensorSession;
struct LongJobEnd;
class TSSICom;
template <class T> class QFuture;
enum class LinTableOutcome;

// The sensor's internal linearization memory on its page. Before the page is filled, the
// byte at the address it shows and the factor at address 501 are read from the sensor.
// Single entries are read and written with the page's buttons; the whole table is exported
// to a text file as a long operation.
class LinearizationController : public QObject {
    Q_OBJECT

public:
    LinearizationController(
        SensorSession& session, DialogService& dialogs, TLinPage& page, std::function<void()> refreshParameterView);
    ~LinearizationController() override;

    // The session step: reads what the page will show (nothing without a linearization
    // memory). A failed read leaves the last value of LinValue in place.
    void ReadPageValues();
    void ShowPage();
    void ShowLinStartValue();
    // The sensor has a linearization memory, as the last session step found.
    bool PageUsable() const { return pageUsable_; }
    // The byte at address 501: what the Linearisierung option means on this sensor.
    int32_t Factor() const { return factor_; }

    void ReadLinValueClick();
    void WriteLinValueClick();
    void AdresLabelChange();
    void ValueLabelChange();
    void FactorLabelChange();
    void LinStartValueChange();
    void LinStartValueExit();
    // Reads the factory number and asks for the file; the table is then read as a long
    // operation and the file written whole once it is complete.
    void WriteLinFileClick();

private:
    // What the link thread hands over while the table is read.
    struct ExportRun;

    QString ChooseExportFile();
    void StartExport(const QString& path);
    void ShowExportProgress();
    void FinishExport(const QFuture<LinTableOutcome>& read, const LongJobEnd& end);
    void WriteExportFile(const QString& path);

    void ColourEntryEdits(const QColor& colour);
    std::optional<DialogAnswer> Show(
        const BilingualMessage& message, DialogIcon icon = DialogIcon::Error, const QString& detail = {});

    SensorSession& session_;
    DialogService& dialogs_;
    TLinPage& page_;
    std::function<void()> refreshParameterView_;
    bool pageUsable_ = false;
    int32_t valueShown_ = 0;
    int32_t factor_ = 0;
    std::shared_ptr<ExportRun> export_;
    QTimer progressTimer_;
};
