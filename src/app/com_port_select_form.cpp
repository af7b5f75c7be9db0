/*
 * Builds the port selection dialog: construction fills the list with the demo entry and the ports
 * that can be opened, and leaves Connect disabled. A selection change turns the chosen item's text
 * back into a port number in selection_, and Connect is enabled unless that number is
 * NoPortChosen. A double-click takes the same path and then presses Connect.
 */
#include "com_port_select_form.h"

#include "dialog_service.h"
#include "port_names.h"
#include "serial_port.h"
#include "texts.h"
#include "ui_com_port_select_form.h"

TComPortSelectForm::TComPortSelectForm(QWidget* parent) :
    QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
    ui(std::make_unique<Ui::TComPortSelectForm>())
{
    ui->setupUi(this);
    connect(ui->ComListe, &QListWidget::itemSelectionChanged, this, &TComPortSelectForm::ComListeClick);
    connect(ui->ComListe, &QListWidget::itemDoubleClicked, this, &TComPortSelectForm::DoubleCLick);
    connect(ui->Connect, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Quit, &QPushButton::clicked, this, &TComPortSelectForm::reject);
    ScanPorts();
    ui->Connect->setEnabled(false);  // until a port is chosen
}

TComPortSelectForm::~TComPortSelectForm() = default;

void TComPortSelectForm::SetCaptions(uint8_t languageCode)
{
    const PortDialogTexts& captions = PortDialogCaptions(languageCode);
    setWindowTitle(QString::fromUtf8(captions.window));
    ui->Label1->setText(QString::fromUtf8(captions.label));
    ui->Connect->setText(QString::fromUtf8(captions.connect));
    ui->Quit->setText(QString::fromUtf8(captions.quit));
}

// A port held open by another program fails the probe and is not listed.
void TComPortSelectForm::ScanPorts()
{
    WaitCursor hourglass;
    ui->ComListe->addItem(texts::DemoPortItem);
    for (const uint8_t port : OpenablePorts(LastScannedPort)) {
        auto* item = new QListWidgetItem(QString::fromStdString(PortItemText(port)), ui->ComListe);
        item->setToolTip(QString::fromStdString(PortDeviceName(port)));
    }
    // No row is current after the fill, so selection_ keeps its initial value until the user picks
    // an item.
    ui->ComListe->setCurrentRow(-1);
}

void TComPortSelectForm::ComListeClick()
{
    const QList<QListWidgetItem*> selected = ui->ComListe->selectedItems();
    if (selected.isEmpty())
        return;
    // The port comes from the item's text, not its row, so PortFromItemText must read back what
    // PortItemText wrote.
    selection_ = PortFromItemText(selected.first()->text().toStdString());
    ui->Connect->setEnabled(selection_ != NoPortChosen);
}

void TComPortSelectForm::DoubleCLick()
{
    ComListeClick();
    // A disabled button ignores click(), so a double-click on an item that gives NoPortChosen does
    // not accept the dialog.
    ui->Connect->click();
}

void TComPortSelectForm::reject() { done(DialogAbort); }
