/*
 * Builds the calculator window and turns its two draws into three results. The constructor creates
 * the controls from the generated layout; a button press then reads both fields, calculates and
 * fills the three result labels, or shows one fixed message if anything throws.
 */
#include "window/form1.h"

#include <string>

#include "banker/banker.h"
#include "platform/messagebox.h"
#include "platform/timage.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "ui_form1.h"
#include "window/report_entry.h"

const QString TForm1::kBadDrawMessage =
    QStringLiteral("老兄，你挺能闹呀！请先正确填写开奖号码：）");

// The members are references to the layout's pointers, so they can be bound before setupUi assigns
// those pointers.
TForm1::TForm1(QWidget* parent)
    : TForm(parent),
      layout_(std::make_unique<Ui::TForm1>()),
      s1(layout_->s1),
      s2(layout_->s2),
      Label1(layout_->Label1),
      Label2(layout_->Label2),
      RzButton1(layout_->RzButton1),
      Label3(layout_->Label3),
      Label4(layout_->Label4),
      Label5(layout_->Label5),
      a1(layout_->a1),
      a2(layout_->a2),
      a3(layout_->a3),
      Image1(layout_->Image1),
      Label6(layout_->Label6),
      Image2(layout_->Image2) {
    BeginLoading();
    layout_->setupUi(this);
    // Each result is read with the caption beside it.
    a1->setCaptionLabel(Label3);
    a2->setCaptionLabel(Label4);
    a3->setCaptionLabel(Label5);
    Loaded();
    new ReportEntry(*this);
}

// Defaulted here because unique_ptr needs the complete Ui::TForm1 to delete it.
TForm1::~TForm1() = default;

void TForm1::RzButton1Click() {
    try {
        // s2 holds the earlier draw: fields s1 "043" and s2 "080" give CalculateBankers("080",
        // "043").
        const std::string previous = s2->Text();
        const std::string current = s1->Text();
        // Runs before any caption changes, so a throw here leaves the previous results showing.
        const banker::BankerResult result = banker::CalculateBankers(previous, current);
        a1->setCaption(QString::fromStdString(result.Gold));
        a2->setCaption(QString::fromStdString(result.Silver));
        a3->setCaption(QString::fromStdString(result.Auxiliary));
    } catch (...) {
        // Every failure gets the same answer; its own text is never shown.
        ShowMessage(kBadDrawMessage);
    }
}

void InitWindowResources() {
    Q_INIT_RESOURCE(window);
}
