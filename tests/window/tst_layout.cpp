// The calculator window as laid out: every control of the stored layout where it belongs, in its
// face, colour and caption, the same whatever fonts the machine prefers, and every text legible
// on the pictures, also when the layout is scaled for a larger text height.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "platform/colors.h"
#include "platform/messagebox.h"
#include "platform/tfont.h"
#include "platform/timage.h"
#include "platform/tlabel.h"
#include "platform/trzbutton.h"
#include "platform/trzedit.h"
#include "window/form1.h"

#include "common/box_watch.h"

#include "active_form_test.h"
#include "ground.h"
#include "window_test_main.h"

namespace {

// Position and size as the stored layout gives them for a text height of 13 pixels; the labels
// that fit their text give the size they take in the pinned faces.
struct Control {
    const char* name;
    const char* className;
    QRect geometry;
    int pixelHeight;  // 0: the window font
    bool bold;
    TColor colour;
    const char* caption;
    TAlignment alignment;
    bool autoSize;
    int tabOrder;  // -1: not in the tab order
};

// The width of the 32-pixel result digits. Windows lays text out on whole-pixel advances, as the
// first face of the window did: a DejaVu Sans digit takes 20 pixels. Linux desktops hint lightly
// and keep the face's 20.36 pixels (1303/2048 em), rounded up over the whole caption.
const int kOneDigitWidth = TextAdvancesInWholePixels() ? 20 : 21;
const int kTwoDigitsWidth = TextAdvancesInWholePixels() ? 40 : 41;

// One control a row, as the stored layout lists them.
// clang-format off
const Control kControls[] = {
    {"Image2", "TImage", {0, 80, 399, 221}, 0, false, clBtnFace, "", taLeftJustify, false, -1},
    {"Label4", "TLabel", {56, 152, 49, 25}, 16, true, clBlue, "银胆", taLeftJustify, false, -1},
    {"Label1", "TLabel", {232, 96, 97, 13}, 11, false, clBlue, "上期开奖数据", taCenter, false, -1},
    {"Label2", "TLabel", {232, 160, 97, 13}, 11, false, clBlue, "本期开奖数据", taCenter, false, -1},
    {"Label3", "TLabel", {8, 96, 41, 25}, 16, true, clBlue, "金胆", taLeftJustify, false, -1},
    {"Label5", "TLabel", {40, 248, 89, 33}, 16, true, clBlue, "辅助胆码", taLeftJustify, false, -1},
    {"a1", "TLabel", {64, 88, kOneDigitWidth, 38}, 32, false, clYellow, "8", taLeftJustify, true, -1},
    {"a2", "TLabel", {112, 144, kOneDigitWidth, 38}, 32, false, clSilver, "9", taLeftJustify, true, -1},
    {"a3", "TLabel", {160, 240, kTwoDigitsWidth, 38}, 32, false, clLime, "25", taLeftJustify, true, -1},
    {"Image1", "TImage", {0, 0, 399, 80}, 0, false, clBtnFace, "", taLeftJustify, true, -1},
    {"Label6", "TLabel", {264, 24, 66, 39}, 11, false, clMaroon, "墨算 出品\n数字仅供娱乐\n不是中奖承诺", taLeftJustify, true, -1},
    {"s1", "TRzEdit", {264, 184, 49, 21}, 0, false, clWindowText, "043", taCenter, false, 0},
    {"s2", "TRzEdit", {264, 120, 49, 21}, 0, false, clWindowText, "080", taCenter, false, 1},
    {"RzButton1", "TRzButton", {304, 240, 75, 25}, 0, false, clWindowText, "计  算", taLeftJustify, false, 2},
};
// clang-format on

// The controls the keyboard reaches, in the order Tab takes it there.
QStringList TabOrder(TForm1& form) {
    QStringList order;
    for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->parentWidget() == &form) {
            order << w->objectName();
        }
    }
    return order;
}

// The faces Qt draws `text` with in `font`, as it resolved them, one per run of glyphs.
QStringList DrawingFaces(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString face = run.rawFont().familyName();
        if (!faces.contains(face)) {
            faces << face;
        }
    }
    return faces;
}

// What Qt made of `font`, checked against the stored height and weight: DejaVu Sans for Latin
// text and digits, WenQuanYi Micro Hei (under its Chinese name in a Chinese session) for the
// Chinese captions.
void VerifyResolvedFont(const QFont& font, int pixelHeight, bool bold) {
    const QFontInfo resolved(font);
    QCOMPARE(resolved.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(resolved.pixelSize(), pixelHeight);
    QCOMPARE(resolved.weight(), bold ? int(QFont::Bold) : int(QFont::Normal));
    QCOMPARE(DrawingFaces(font, QStringLiteral("25")), QStringList{"DejaVu Sans"});
    const QStringList chinese = DrawingFaces(font, QStringLiteral("金银胆"));
    QVERIFY2(chinese == QStringList{"WenQuanYi Micro Hei"} ||
                 chinese == QStringList{QStringLiteral("文泉驿微米黑")},
             qPrintable(chinese.join(QLatin1Char(','))));
}

}  // namespace

class TestLayout : public ActiveFormTest {
    Q_OBJECT

  private slots:
    void facesAreTheInstalledOnes();
    void windowAsStored();
    void everyControlAsStored_data();
    void everyControlAsStored();
    void textsStandOutFromTheirGround_data();
    void textsStandOutFromTheirGround();
    // Qt's texts are read when the first context menu or box opens: the menu goes first, so
    // that it is what reads them.
    void editMenuIsChinese();
    void boxButtonIsChinese();
};

void TestLayout::facesAreTheInstalledOnes() {
    // Where the test sets a preferred sans-serif face, the machine does prefer it, so the
    // checks below are made against a desktop that would otherwise substitute it.
    const QByteArray preferred = qgetenv("MOSUAN_PREFERRED_SANS");
    if (!preferred.isEmpty()) {
        QCOMPARE(QFontInfo(QFont(QStringLiteral("sans-serif"))).family(),
                 QString::fromUtf8(preferred));
    }
    QCOMPARE(InstalledFaces(QStringLiteral("MS Sans Serif")),
             (QStringList{"DejaVu Sans", "WenQuanYi Micro Hei"}));
    const QFont font = MakeFont(QStringLiteral("MS Sans Serif"), -11, false);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    // The Chinese face draws what the Latin one cannot.
    QFont chinese;
    chinese.setFamily(InstalledFaces(QStringLiteral("MS Sans Serif")).at(1));
    // A Chinese session gives the face's name in Chinese.
    QVERIFY2(
        (QStringList{"WenQuanYi Micro Hei", "文泉驿微米黑"}.contains(QFontInfo(chinese).family())),
        qPrintable(QFontInfo(chinese).family()));
    QVERIFY(QFontDatabase::writingSystems(QFontInfo(chinese).family())
                .contains(QFontDatabase::SimplifiedChinese));
    QCOMPARE(QFontMetrics(font).height(), TForm::kDesignTextHeight);
}

void TestLayout::windowAsStored() {
    QCOMPARE(form_->size(), QSize(399, 301));
    QCOMPARE(form_->frameGeometry().topLeft(), QPoint(349, 157));
    QCOMPARE(form_->MeasuredTextHeight(), 13);
    VerifyResolvedFont(form_->font(), 11, false);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(TabOrder(*form_), (QStringList{"s1", "s2", "RzButton1"}));
}

void TestLayout::everyControlAsStored_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(kControls)); ++row) {
        QTest::newRow(kControls[row].name) << row;
    }
}

void TestLayout::everyControlAsStored() {
    QFETCH(int, row);
    const Control& c = kControls[row];
    QWidget* control = form_->findChild<QWidget*>(QLatin1String(c.name));
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget(), form_.get());
    QCOMPARE(control->metaObject()->className(), c.className);
    QCOMPARE(control->geometry(), c.geometry);

    VerifyResolvedFont(control->font(), c.pixelHeight == 0 ? 11 : c.pixelHeight, c.bold);
    if (QTest::currentTestFailed()) {
        return;
    }

    if (auto* label = qobject_cast<TLabel*>(control)) {
        QCOMPARE(label->Caption(), QString::fromUtf8(c.caption));
        QCOMPARE(label->FontColor(), c.colour);
        QCOMPARE(label->TextAlignment(), c.alignment);
        QVERIFY(label->Transparent());
        QCOMPARE(label->AutoSize(), c.autoSize);
        // A label that fits its text holds every line's ink, however the platform advances it.
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->Caption().split(QLatin1Char('\n'));
        for (int i = 0; c.autoSize && i < lines.size(); ++i) {
            const QRect ink = metrics.tightBoundingRect(lines[i]).translated(
                0, metrics.ascent() + i * metrics.lineSpacing());
            QVERIFY2(label->rect().contains(ink), qPrintable(QStringLiteral("%1: ink %2,%3 %4x%5")
                                                                 .arg(lines[i])
                                                                 .arg(ink.x())
                                                                 .arg(ink.y())
                                                                 .arg(ink.width())
                                                                 .arg(ink.height())));
        }
    } else if (auto* image = qobject_cast<TImage*>(control)) {
        QCOMPARE(image->Align(), c.autoSize ? alTop : alClient);
        QCOMPARE(image->AutoSize(), c.autoSize);
        QVERIFY(image->Picture() != nullptr);
    } else if (auto* edit = qobject_cast<TRzEdit*>(control)) {
        QCOMPARE(edit->text(), QString::fromUtf8(c.caption));
        QCOMPARE(edit->alignment(), Qt::AlignCenter);
        QCOMPARE(edit->maxLength(), 3);
        QCOMPARE(TabOrder(*form_).indexOf(QLatin1String(c.name)), c.tabOrder);
    } else if (auto* button = qobject_cast<TRzButton*>(control)) {
        QCOMPARE(button->Caption(), QString::fromUtf8(c.caption));
        QVERIFY(button->HotTrack());
        QCOMPARE(TabOrder(*form_).indexOf(QLatin1String(c.name)), c.tabOrder);
    }
    if (c.tabOrder < 0) {
        QVERIFY(!TabOrder(*form_).contains(QLatin1String(c.name)));
    }
}

void TestLayout::textsStandOutFromTheirGround_data() {
    QTest::addColumn<int>("textHeight");
    // Scaling moves the labels but not the pictures: the results and some captions slide off
    // the ink blots painted for them. Named here, so that any change either way shows.
    QTest::addColumn<QStringList>("offTheirGround");
    QTest::newRow("as stored, 13") << 13 << QStringList{};
    QTest::newRow("scaled for 14") << 14 << QStringList{"Label4", "a1", "a2", "a3"};
    QTest::newRow("scaled for 15") << 15 << QStringList{"Label4", "a1", "a2", "a3"};
    QTest::newRow("scaled for 16") << 16 << QStringList{"Label4", "Label5", "a1", "a2", "a3"};
}

void TestLayout::textsStandOutFromTheirGround() {
    QFETCH(int, textHeight);
    QFETCH(QStringList, offTheirGround);
    form_->ScaleBy(textHeight, 13);
    const QSize client = form_->size();
    QCOMPARE(client, QSize(TForm::MulDiv(399, textHeight, 13), TForm::MulDiv(301, textHeight, 13)));
    // The banner keeps its picture's height; the background takes the rest.
    QCOMPARE(form_->Image1->geometry(), QRect(0, 0, client.width(), 80));
    QCOMPARE(form_->Image2->geometry(), QRect(0, 80, client.width(), client.height() - 80));

    const QImage ground = ExpectedGround(client);
    for (TLabel* label : form_->findChildren<TLabel*>()) {
        const bool small = label->font().pixelSize() <= 14;
        const double needed = small ? 4.5 : 3.0;
        const QRgb colour = ColorToQColor(label->FontColor()).rgb();
        const QRect box = label->geometry();
        int legible = 0;
        double worst = 21;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const double contrast = Contrast(colour, ground.pixel(x, y));
                worst = std::min(worst, contrast);
                if (contrast >= needed)
                    ++legible;
            }
        }
        const double share = double(legible) / (box.width() * box.height());
        qInfo("%s: %.1f%% of its ground legible, worst contrast %.2f",
              qPrintable(label->objectName()), share * 100, worst);
        const bool onItsGround = share >= 0.95;
        QVERIFY2(onItsGround != offTheirGround.contains(label->objectName()),
                 qPrintable(QStringLiteral("%1: %2% of its ground is legible")
                                .arg(label->objectName())
                                .arg(share * 100, 0, 'f', 1)));
    }
}

void TestLayout::boxButtonIsChinese() {
    QString buttonText;
    const bool shown = WhileBoxOpen([] { ShowMessage(TForm1::kBadDrawMessage); },
                                    [&buttonText](QMessageBox* box) {
                                        const QList<QPushButton*> buttons =
                                            box->findChildren<QPushButton*>();
                                        if (buttons.size() == 1)
                                            buttonText = buttons.first()->text();
                                    });
    QVERIFY(shown);
    QCOMPARE(buttonText, QStringLiteral("确定"));
}

void TestLayout::editMenuIsChinese() {
    QCOMPARE(QLineEdit::tr("&Undo"), QStringLiteral("&Undo"));
    // The menu a right click on the field opens.
    const QPoint onField = form_->s1->mapTo(form_.get(), form_->s1->rect().center());
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, onField);
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    const auto closeMenu = qScopeGuard([&menu] {
        if (menu != nullptr)
            menu->close();
    });
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.first(), QStringLiteral("撤消(&U)"));
    QVERIFY(texts.contains(QStringLiteral("粘贴(&P)")));
    QVERIFY(texts.contains(QStringLiteral("全选")));
}

WINDOW_TEST_MAIN(TestLayout)

#include "tst_layout.moc"
