// TLabel: caption in its own font and colour, AutoSize keeping the left and top edges,
// horizontal alignment in a fixed box, transparency, plain text and accessibility.
#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>

#include "picture_fixtures.h"
#include "platform/tfont.h"
#include "platform/tlabel.h"

namespace {

// A parent that paints a checkerboard of red and blue 3-pixel squares while its palette's
// window colour is yellow: a transparent child shows the squares, an opaque one yellow.
class Checkerboard : public QWidget {
  public:
    // Yellow goes only into the palette, which child widgets inherit. paintEvent covers the whole
    // board with squares, so a yellow pixel in a grab of the board comes from a child that filled
    // its own box.
    Checkerboard() {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::yellow);
        setPalette(palette);
    }
    // Integer division groups three pixels into one square and the parity of the two square
    // numbers picks the colour: (2, 2) gives 0 + 0, even, red; (7, 5) gives 2 + 1, odd, blue.
    // Painting and expectations both call this, so they cannot drift apart. Coordinates must not
    // be negative, since division rounds towards zero there.
    static QRgb At(int x, int y) {
        return ((x / 3 + y / 3) % 2 == 0) ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                painter.setPen(QColor(At(x, y)));
                painter.drawPoint(x, y);
            }
        }
    }
};

// A parent of one solid colour.
class Solid : public QWidget {
  public:
    explicit Solid(QColor colour) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        // Auto-fill makes the widget paint its Window colour behind its children. Labels placed on
        // it inherit the same palette, which gives their pictures a known uniform background to
        // compare with.
        setAutoFillBackground(true);
    }
};

// The columns [first, last] in which a picture differs from `background`; first = -1 if none.
void InkColumns(const QImage& shot, QRgb background, int* first, int* last) {
    *first = -1;
    *last = -1;
    // Columns are walked from left to right: the first hit fixes `first` and each later one moves
    // `last`, so blank columns between characters do no harm. Ink in columns 3, 4 and 9 gives 3
    // and 9.
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (shot.pixel(x, y) != background) {
                if (*first < 0) {
                    *first = x;
                }
                *last = x;
                // One differing pixel settles the column, so the rest of it need not be read.
                break;
            }
        }
    }
}

// Scanning row by row makes the first differing pixel the topmost one. A picture of nothing but
// background gives -1, which callers must tell apart from row 0.
int FirstInkRow(const QImage& shot, QRgb background) {
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != background) {
                return y;
            }
        }
    }
    return -1;
}

// Where the characters are: the pixels of an opaque render on white that are not white, grown
// by one pixel on every side to take in all antialiased edges.
QVector<bool> GlyphMask(const QImage& onWhite) {
    const int w = onWhite.width();
    const int h = onWhite.height();
    // The mask is stored row by row, with (x, y) at y * w + x. Whoever reads it must use the width
    // of the picture it was made from, or the rows shear.
    QVector<bool> mask(w * h, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (onWhite.pixel(x, y) == qRgb(255, 255, 255)) {
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int mx = x + dx;
                    const int my = y + dy;
                    // Growing must stop at the picture's border: an ink pixel at (0, 0) marks four
                    // cells, not nine. Without the test on mx, a step left from column 0 would
                    // land at the end of the previous row.
                    if (mx >= 0 && mx < w && my >= 0 && my < h) {
                        mask[my * w + mx] = true;
                    }
                }
            }
        }
    }
    return mask;
}

// Works for labels with AutoSize on or off; with it on, the label has its final size as soon as
// this returns, and several tests read that size at once without running the event loop.
void SetUpDigits(TLabel& label, const QString& caption) {
    label.setFontName("MS Sans Serif");
    label.setFontHeight(-32);
    label.setCaption(caption);
}

}  // namespace

// Each private slot is a test of its own and builds its own widgets, so the order does not matter.
// Parents live on the stack and delete the labels created with `new` when the slot ends. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestTLabel : public QObject {
    Q_OBJECT

  private slots:
    // Pins the state before any setter has run. A bare QLabel would start with automatic text
    // format, an indent of -1 and vertically centred text, so these values have to be set by
    // TLabel itself. The size checks in other tests rely on the zero margin and indent.
    void defaults() {
        TLabel label;
        QVERIFY(label.AutoSize());
        QVERIFY(!label.Transparent());
        QVERIFY(!label.wordWrap());
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.margin(), 0);
        QCOMPARE(label.indent(), 0);
        QCOMPARE(label.alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label.font().pixelSize(), 11);
        QCOMPARE(label.FontColor(), clWindowText);
    }

    void autoSizeKeepsTheLeftAndTopEdges() {
        QWidget parent;
        auto* label = new TLabel(&parent);
        label->move(160, 240);
        SetUpDigits(*label, "8");
        // The caption goes from one digit to two and back, so both growing and shrinking are
        // covered, with the position checked after each change.
        const QSize one = label->size();
        QVERIFY(one.width() > 0);
        label->setCaption("19");
        QCOMPARE(label->pos(), QPoint(160, 240));
        QVERIFY(label->width() > one.width());
        QCOMPARE(label->height(), one.height());
        label->setCaption("0");
        QCOMPARE(label->pos(), QPoint(160, 240));
        // Expecting the size of "8" again for "0" relies on the font giving its digits equal
        // widths.
        QCOMPARE(label->size(), one);
        // With flags 0, size() honours line breaks and treats an ampersand as an ordinary
        // character, which makes it the reference for the exact box of a plain caption throughout
        // these tests.
        QCOMPARE(label->size(), label->fontMetrics().size(0, "0"));
    }

    void autoSizeFollowsTheFont() {
        TLabel label;
        label.setCaption("25");
        const QSize small = label.size();
        // From the default of 11 pixels to 32 the text must grow in both directions. Bold, further
        // down, need not change the height, so there the size is compared with the font metrics
        // instead of with the earlier size.
        label.setFontHeight(-32);
        QVERIFY(label.width() > small.width());
        QVERIFY(label.height() > small.height());
        label.setFontBold(true);
        QCOMPARE(label.size(), label.fontMetrics().size(0, "25"));
        // A font set from outside (as a form scaling its controls would) is followed too.
        label.setFont(MakeFont("MS Sans Serif", -16, false));
        QCOMPARE(label.size(), label.fontMetrics().size(0, "25"));
    }

    void multiLineCaptionIsTaller() {
        TLabel label;
        label.setCaption("one line");
        const QSize single = label.size();
        label.setCaption("first\nsecond, longer line\nthird");
        // Three pixels of slack allow for line spacing that differs a little from the height of a
        // single line. If one line is 13 pixels high, three lines must reach at least 36.
        QVERIFY(label.height() >= 3 * single.height() - 3);
        // The widest line alone decides the width, and the widest is put in the middle so that
        // measuring just the first or the last line would fail.
        QCOMPARE(label.width(), label.fontMetrics().size(0, "second, longer line").width());
        // Windows line breaks count the same.
        const QSize unix = label.size();
        label.setCaption("first\r\nsecond, longer line\r\nthird");
        QCOMPARE(label.size(), unix);
        // Caption() hands back plain newlines even though carriage returns were passed in, so a
        // caller cannot expect the exact string it stored.
        QCOMPARE(label.Caption(), QString("first\nsecond, longer line\nthird"));
    }

    void emptyCaptionKeepsOneLine() {
        TLabel label;
        label.setCaption("");
        // Text without characters has no width of its own, so a label sized purely by its text
        // would collapse. The height must stay that of one line; for the width only a positive
        // value is promised.
        QCOMPARE(label.height(), label.fontMetrics().height());
        QVERIFY(label.width() > 0);
    }

    void storedGeometryGivesWayToTheTextWhenShown() {
        // A layout may set the geometry after the caption.
        Solid parent(Qt::white);
        parent.resize(300, 300);
        auto* label = new TLabel(&parent);
        SetUpDigits(*label, "8");
        // The box of 100 by 100 contradicts AutoSize. It is compared only after the parent is
        // shown, when the position (64, 88) must have survived and the size must be back to that
        // of the text.
        label->setGeometry(64, 88, 100, 100);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(label->geometry(), QRect(QPoint(64, 88), label->fontMetrics().size(0, "8")));
    }

    void withoutAutoSizeTheBoxStays() {
        TLabel label;
        // AutoSize goes off before the geometry is set, so that neither the caption nor the font
        // change below may touch the box. The geometry is checked after each of the two, which
        // shows which one broke it.
        label.setAutoSize(false);
        label.setGeometry(232, 96, 97, 13);
        label.setCaption("a much longer caption than the box");
        QCOMPARE(label.geometry(), QRect(232, 96, 97, 13));
        label.setFontHeight(-32);
        QCOMPARE(label.geometry(), QRect(232, 96, 97, 13));
    }

    void plainTextOnly() {
        TLabel label;
        label.setCaption("<b>x</b> & <i>y</i>");
        QCOMPARE(label.size(), label.fontMetrics().size(0, "<b>x</b> & <i>y</i>"));
        // If the markup were interpreted, just "x & y" would remain. The label must be more than a
        // third wider than that: where the bare text takes 30 pixels, the width has to exceed 40.
        QVERIFY(label.width() > 4 * label.fontMetrics().size(0, "x & y").width() / 3);
    }

    void alignmentPlacesTheTextInAFixedBox_data() {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << static_cast<int>(taLeftJustify);
        QTest::newRow("centre") << static_cast<int>(taCenter);
        QTest::newRow("right") << static_cast<int>(taRightJustify);
    }

    void alignmentPlacesTheTextInAFixedBox() {
        QFETCH(int, alignment);
        Solid parent(Qt::white);
        parent.resize(240, 120);
        auto* label = new TLabel(&parent);
        // With AutoSize on, the box would shrink to the text and the three alignments would look
        // the same. At 200 pixels the box leaves plenty of room around two digits.
        label->setAutoSize(false);
        label->setGeometry(10, 10, 200, 100);
        SetUpDigits(*label, "88");
        label->setTextAlignment(static_cast<TAlignment>(alignment));
        QCOMPARE(label->TextAlignment(), static_cast<TAlignment>(alignment));
        // The label is created and set up before its parent is shown, so it appears along with it.
        // A child added to a visible parent would need a show() of its own.
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        const QImage shot = label->grab().toImage();
        const QRgb white = qRgb(255, 255, 255);
        int first = 0;
        int last = 0;
        InkColumns(shot, white, &first, &last);
        QVERIFY(first >= 0);
        const int leftGap = first;
        // Both gaps count blank columns. With ink from column 80 to column 119 in the box of 200,
        // the left gap is 80 and the right one 200 - 1 - 119 = 80.
        const int rightGap = shot.width() - 1 - last;
        const int advance = label->fontMetrics().horizontalAdvance("88");
        switch (static_cast<TAlignment>(alignment)) {
            case taLeftJustify:
                // Characters carry a little blank space at their sides, so ink rarely starts in
                // column 0. Four pixels allow for that and are still far from where centred text
                // would begin.
                QVERIFY2(leftGap <= 4, qPrintable(QString::number(leftGap)));
                break;
            case taCenter:
                // Uneven side space and rounding of an odd remainder can shift centred ink
                // slightly, hence the difference of up to two pixels.
                QVERIFY2(qAbs(leftGap - rightGap) <= 2,
                         qPrintable(QString("%1 vs %2").arg(leftGap).arg(rightGap)));
                break;
            case taRightJustify:
                QVERIFY2(rightGap <= 4, qPrintable(QString::number(rightGap)));
                // Right-aligned text begins at 200 minus its advance, and its ink must not start
                // further left. With an advance of 36 the left gap is at least 164.
                QVERIFY(leftGap >= 200 - advance);
                break;
        }
        // Always at the top of the box.
        const int top = FirstInkRow(shot, white);
        // A vertically centred line would fail here: even at a height of 45 pixels it would begin
        // near row 27 of the 100, well below the limit of 12.
        QVERIFY2(top >= 0 && top <= 12, qPrintable(QString::number(top)));
    }

    void transparentLabelShowsTheBackgroundAroundItsCharacters() {
        // The glyphs' place, from an opaque render on white.
        Solid white(Qt::white);
        white.resize(120, 60);
        auto* reference = new TLabel(&white);
        // Both labels get the same position, font and caption, so their characters fall on the
        // same pixels and the mask taken from one applies to the other.
        reference->move(7, 5);
        SetUpDigits(*reference, "8 0");
        white.show();
        QVERIFY(QTest::qWaitForWindowExposed(&white));
        const QImage onWhite = reference->grab().toImage();
        const QVector<bool> mask = GlyphMask(onWhite);

        Checkerboard board;
        board.resize(120, 60);
        auto* label = new TLabel(&board);
        label->move(7, 5);
        SetUpDigits(*label, "8 0");
        // Lime differs from the red and blue squares and from the yellow fill, so an exact lime
        // pixel can only be a character.
        label->setFontColor(clLime);
        label->setTransparent(true);
        QVERIFY(label->Transparent());
        // The mask is indexed with this label's width below, which is valid only while both labels
        // have the same size.
        QCOMPARE(label->size(), reference->size());
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));

        // The board is grabbed, not the label, because what matters is how the two combine. Label
        // coordinates therefore shift by (7, 5) to find a pixel in this picture.
        const QImage shot = board.grab().toImage();
        int ink = 0;
        int background = 0;
        for (int y = 0; y < label->height(); ++y) {
            for (int x = 0; x < label->width(); ++x) {
                const int bx = x + 7;
                const int by = y + 5;
                if (mask[y * label->width() + x]) {
                    // Inside the mask only pure lime is counted. Edge pixels are blends and the
                    // grown border may show squares, so neither can be held to an exact colour.
                    ink += shot.pixel(bx, by) == qRgb(0, 255, 0) ? 1 : 0;
                } else {
                    QCOMPARE(shot.pixel(bx, by), Checkerboard::At(bx, by));
                    ++background;
                }
            }
        }
        // The two totals keep the loop from passing on nothing: an unpainted caption would leave
        // no ink, and a mask covering nearly the whole box would leave hardly any background to
        // compare.
        QVERIFY(ink > 20);
        QVERIFY(background > label->width() * label->height() / 2);

        // Opaque, the same label fills its box with the parent's colour instead.
        label->setTransparent(false);
        const QImage opaque = board.grab().toImage();
        for (int y = 0; y < label->height(); ++y) {
            for (int x = 0; x < label->width(); ++x) {
                if (!mask[y * label->width() + x]) {
                    QCOMPARE(opaque.pixel(x + 7, y + 5), qRgb(255, 255, 0));
                }
            }
        }
        // Outside the label the squares still show.
        QCOMPARE(opaque.pixel(2, 2), Checkerboard::At(2, 2));
    }

    void fontColourIsTheColourOfTheCharacters_data() {
        QTest::addColumn<int>("color");
        QTest::newRow("clBlue") << static_cast<int>(clBlue);
        QTest::newRow("clYellow") << static_cast<int>(clYellow);
        QTest::newRow("clLime") << static_cast<int>(clLime);
        QTest::newRow("clMaroon") << static_cast<int>(clMaroon);
    }

    void fontColourIsTheColourOfTheCharacters() {
        QFETCH(int, color);
        const QColor want = ColorToQColor(static_cast<TColor>(color));
        Solid parent(Qt::white);
        parent.resize(100, 60);
        auto* label = new TLabel(&parent);
        SetUpDigits(*label, "8");
        label->setFontColor(static_cast<TColor>(color));
        // The colour has to arrive in the palette's WindowText role, which Qt uses for a label's
        // text; the picture further down confirms that it is also painted.
        QCOMPARE(label->palette().color(QPalette::WindowText), want);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        const QImage shot = label->grab().toImage();
        int exact = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                if (pixel == want.rgb()) {
                    ++exact;
                } else if (pixel != qRgb(255, 255, 255)) {
                    // Antialiased edges lie between the ink and the white background.
                    for (const auto& [inkChannel, channel] :
                         {std::pair{want.red(), qRed(pixel)},
                          std::pair{want.green(), qGreen(pixel)},
                          std::pair{want.blue(), qBlue(pixel)}}) {
                        // Blending with white can only raise a channel, so none may fall below the
                        // ink's own value, give or take 2 for rounding. For clMaroon the red limit
                        // is 126, and a half-covered edge has a red of about 191.
                        QVERIFY(channel >= qMin(inkChannel, 255) - 2);
                    }
                }
            }
        }
        // Enough fully covered pixels must carry the exact colour; otherwise a digit painted in a
        // paler shade could pass on its blended edges alone.
        QVERIFY2(exact >= 20, qPrintable(QString::number(exact)));
    }

    void systemColourFollowsTheDesktop() {
        // When the desktop's palette changes, Qt tells a top-level widget with an
        // ApplicationPaletteChange and a child with a PaletteChange, once its event loop runs;
        // the test sends both by hand after changing the application's palette.
        TLabel top;
        // Three cases are set up: a top-level label and a child that follow a system colour, and a
        // child with a fixed colour that has to ignore the change.
        top.setFontColor(clWindowText);
        QWidget parent;
        auto* child = new TLabel(&parent);
        child->setFontColor(clWindowText);
        auto* fixed = new TLabel(&parent);
        fixed->setFontColor(clMaroon);

        const QPalette saved = QApplication::palette();
        QPalette changed = saved;
        changed.setColor(QPalette::WindowText, QColor(1, 2, 3));
        QApplication::setPalette(changed);
        QEvent applicationPaletteChange(QEvent::ApplicationPaletteChange);
        // sendEvent delivers before it returns, so the labels look up their colour while the
        // changed palette is in force. It does not take ownership, which is why one event on the
        // stack can serve two labels.
        QApplication::sendEvent(&top, &applicationPaletteChange);
        QEvent paletteChange(QEvent::PaletteChange);
        QApplication::sendEvent(child, &paletteChange);
        QApplication::sendEvent(fixed, &paletteChange);
        // The palette is put back before the comparisons because a failing QCOMPARE leaves the
        // function at once and would otherwise hand the changed palette to the tests that follow.
        QApplication::setPalette(saved);

        QCOMPARE(top.palette().color(QPalette::WindowText), QColor(1, 2, 3));
        QCOMPARE(child->palette().color(QPalette::WindowText), QColor(1, 2, 3));
        QCOMPARE(fixed->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    }

    void accessibleAsStaticText() {
        TLabel label;
        label.setCaption("25");
        // Qt keeps and owns the interface, so it is not deleted here. The same pointer is queried
        // again after each change, which requires the name to be worked out on demand and not
        // stored at creation.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), QString("25"));
        label.setCaption("19");
        QCOMPARE(accessible->text(QAccessible::Name), QString("19"));
        // A name given to it is kept when the caption changes.
        label.setAccessibleName("结果");
        label.setCaption("20");
        QCOMPARE(accessible->text(QAccessible::Name), QString("结果"));
    }

    void namedByItsCaption() {
        QWidget window;
        auto* caption = new TLabel(&window);
        caption->setCaption("金胆");
        auto* result = new TLabel(&window);
        result->setCaption("8");
        // From here on the name is the caption label's text, a space, then the label's own text.
        // It is read through one interface after each change, so a stale copy of either part would
        // show.
        result->setCaptionLabel(caption);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(result);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), QString("金胆 8"));
        // Either text changing changes the name.
        result->setCaption("0");
        QCOMPARE(accessible->text(QAccessible::Name), QString("金胆 0"));
        caption->setCaption("银胆");
        QCOMPARE(accessible->text(QAccessible::Name), QString("银胆 0"));
        QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name),
                 QString("银胆"));
        // A screen reader also learns which label labels it.
        const auto labelledBy = accessible->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.first().first->object(), caption);
        // Without its caption it is read by its own text again.
        result->setCaptionLabel(nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), QString("0"));
        QVERIFY(accessible->relations(QAccessible::Label).isEmpty());
    }

    void sizesForTheWindow() {
        // The window's result labels (32-pixel digits) and its three-line credit (11 pixels).
        TLabel digit;
        SetUpDigits(digit, "8");
        TLabel digits;
        SetUpDigits(digits, "25");
        TLabel credit;
        credit.setFontName("MS Sans Serif");
        credit.setFontHeight(-11);
        credit.setCaption("墨算金银胆\nWritten by the maker\n2005");
        // QFontInfo reports the font actually found, not the one asked for, so the log shows which
        // font gave these sizes. The temporary strings behind qPrintable live until the whole call
        // has finished.
        qInfo("font %s at -32: one digit %d x %d, two digits %d x %d; -11 three lines: %d x %d",
              qPrintable(QFontInfo(digit.font()).family()), digit.width(), digit.height(),
              digits.width(), digits.height(), credit.width(), credit.height());
        // Advances are fractional: a two-digit text may be a pixel narrower than two digits.
        QVERIFY(digits.width() > digit.width() && digits.width() <= 2 * digit.width());
        QCOMPARE(digits.height(), digit.height());
        // The limits are wide because the font that is found varies between systems. For the
        // credit, 33 to 48 pixels means 11 to 16 for each of its three lines.
        QVERIFY(digit.height() >= 32 && digit.height() <= 45);
        QVERIFY(credit.height() >= 33 && credit.height() <= 48);
    }
};

// Supplies main() with an application object and runs the slots. The class has Q_OBJECT inside a
// .cpp file, so its generated moc code must be included after it.
QTEST_MAIN(TestTLabel)
#include "tst_tlabel.moc"
