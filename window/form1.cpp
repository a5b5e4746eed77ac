#include "window/form1.h"

#include <string>

#include "banker/banker.h"
#include "platform/messagebox.h"
#include "platform/timage.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "ui_form1.h"

const QString TForm1::kBadDrawMessage =
    QStringLiteral("老兄，你挺能闹呀！请先正确填写开奖号码：）");

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    Ui::TForm1 layout;
    layout.setupUi(this);
    s1 = layout.s1;
    s2 = layout.s2;
    Label1 = layout.Label1;
    Label2 = layout.Label2;
    RzButton1 = layout.RzButton1;
    Label3 = layout.Label3;
    Label4 = layout.Label4;
    Label5 = layout.Label5;
    a1 = layout.a1;
    a2 = layout.a2;
    a3 = layout.a3;
    Image1 = layout.Image1;
    Label6 = layout.Label6;
    Image2 = layout.Image2;
    Loaded();
}

void TForm1::RzButton1Click() {
    try {
        const std::string previous = s2->Text();
        const std::string current = s1->Text();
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
