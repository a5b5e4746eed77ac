// The calculator window: two draws in, three banker digits out.
#pragma once

#include <QString>

#include "platform/tform.h"

class TImage;
class TLabel;
class TRzButton;
class TRzEdit;

class TForm1 : public TForm {
    Q_OBJECT
  public:
    // Shown for a draw that is not three decimal digits.
    static const QString kBadDrawMessage;

    explicit TForm1(QWidget* parent = nullptr);

    TRzEdit* s1 = nullptr;  // current draw
    TRzEdit* s2 = nullptr;  // previous draw
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TRzButton* RzButton1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* a1 = nullptr;  // gold banker
    TLabel* a2 = nullptr;  // silver banker
    TLabel* a3 = nullptr;  // auxiliary banker digits
    TImage* Image1 = nullptr;
    TLabel* Label6 = nullptr;
    TImage* Image2 = nullptr;

  public slots:
    // The calculate button's OnClick handler, bound by name in the stored layout.
    void RzButton1Click();
};

// Registers the window's pictures and the application icon; call once before they are used.
void InitWindowResources();
