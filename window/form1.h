// The calculator window: two draws in, three banker digits out.
#pragma once

#include <QString>
#include <memory>

#include "platform/tform.h"

class TImage;
class TLabel;
class TRzButton;
class TRzEdit;

namespace Ui {
class TForm1;
}

class TForm1 : public TForm {
    Q_OBJECT
  public:
    // Shown for a draw that is not three decimal digits.
    static const QString kBadDrawMessage;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

  private:
    // The controls as the stored layout creates them. Held rather than inherited: the generated
    // class needs this one complete. Declared first, so that it exists before the fields below,
    // which name its pointers, are bound.
    const std::unique_ptr<Ui::TForm1> layout_;

  public:
    TRzEdit*& s1;  // current draw
    TRzEdit*& s2;  // previous draw
    TLabel*& Label1;
    TLabel*& Label2;
    TRzButton*& RzButton1;
    TLabel*& Label3;
    TLabel*& Label4;
    TLabel*& Label5;
    TLabel*& a1;  // gold banker
    TLabel*& a2;  // silver banker
    TLabel*& a3;  // auxiliary banker digits
    TImage*& Image1;
    TLabel*& Label6;
    TImage*& Image2;

  public slots:
    // The calculate button's OnClick handler, bound by name in the stored layout.
    void RzButton1Click();
};

// Registers the window's pictures and the application icon; call once before they are used.
void InitWindowResources();
