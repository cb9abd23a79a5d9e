/*
 * Puts each group of controls on a card of its own, in fixed states, and saves a grab of the card
 * as a PNG. The controls made with new are children of a card on the stack, so they go with it at
 * the end of its block. The test itself checks only that three skin strips load and that each
 * picture is saved; the look is left to the eye. testApp() must come before the first card, and a
 * card must be sized and shown before it is grabbed.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include "CNSButton.h"
#include "CNSCheckBoxButton.h"
#include "CNSComboBox.h"
#include "CNSFourImageButton.h"
#include "CNSKeyBoardView.h"
#include "CNSMatrix.h"
#include "CNSMenu.h"
#include "CNSMenuItem.h"
#include "CNSPopupButton.h"
#include "CNSSearchFieldCell.h"
#include "CNSSecureTextField.h"
#include "CNSTextField.h"
#include "CNSTextView.h"
#include "CNSZKWTrafficStatistics.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"
#include "NSTextFieldEx.h"
#include "StyleButton.h"

namespace {

// A white card holding the widgets in a row, for one picture per control kind.
class Card : public QWidget {
public:
    Card()
    {
        setAutoFillBackground(true);
        // palette() gives a copy, so the new colour counts only once setPalette() hands it back.
        // The colour is slightly darker than pure white, so a white control still shows its edges.
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xf7, 0xf6, 0xf1));
        setPalette(p);
    }
};

// Sends the enter event straight to the widget, so the hover look does not depend on where the
// pointer is. It lasts, since no leave event follows.
void hover(QWidget* w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &enter);
}

// Shrinks or grows the card to what its layout asks for, then lets the pending show and layout
// events run, so that the grab sees the final positions. The result is false when the file could
// not be written.
bool saveCard(QWidget* card, const QString& name)
{
    card->adjustSize();
    card->show();
    QCoreApplication::processEvents();
    return saveGrab(card, name);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(CommonFunction::fontOfSize(10));
    return label;
}

} // namespace

// Saves one picture per control kind into the build folder ("grabs"), drawn
// with the generated skin, so that the look can be checked by eye.
TEST(Gallery, OnePicturePerControlKind)
{
    testApp();
    const QImage common = CommonFunction::imageNamed(QStringLiteral("Common_Button"));
    const QImage check = CommonFunction::imageNamed(QStringLiteral("Check_BTN.PNG"));
    const QImage radio = CommonFunction::imageNamed(QStringLiteral("Radio_BTN.PNG"));
    // Without these strips the cards could still be saved, only with the wrong look, so the test
    // stops here.
    ASSERT_FALSE(common.isNull());
    ASSERT_FALSE(check.isNull());
    ASSERT_FALSE(radio.isNull());

    {
        // Text buttons in their four looks.
        Card card;
        auto* grid = new QGridLayout(&card);
        const char* looks[] = {"normal", "mouse over", "pressed", "disabled"};
        for (int i = 0; i < 4; ++i) {
            auto* button = new CNSFourImageButton(&card);
            button->setImageArray(common);
            button->setTitle(QStringLiteral("Apply"));
            // Freezes the size the button has now, so that the grid cannot stretch it.
            button->setFixedSize(button->size());
            // The column picks the state: 0 stays as made, 1 is hovered, 2 is held down without a
            // click, 3 is disabled.
            if (i == 1)
                hover(button);
            if (i == 2)
                button->setDown(true);
            if (i == 3)
                button->setEnabled(false);
            grid->addWidget(button, 0, i);
            grid->addWidget(caption(QString::fromLatin1(looks[i]), &card), 1, i);
        }
        EXPECT_TRUE(saveCard(&card, QStringLiteral("CNSFourImageButton")));
    }
    {
        // CNSButton kinds 1, 2 and 3 on the same strip, off and on.
        Card card;
        auto* grid = new QGridLayout(&card);
        for (int kind = 1; kind <= 3; ++kind) {
            for (int on = 0; on < 2; ++on) {
                auto* button = new CNSButton(&card);
                button->setImage(common);
                button->setCNSButtonType(kind);
                button->setTitle(QStringLiteral("Kind %1").arg(kind));
                button->setChecked(on != 0);
                button->setFixedSize(button->size());
                // Kinds run across and states run down: kind 3 switched on lands in row 1, column
                // 2.
                grid->addWidget(button, on, kind - 1);
            }
        }
        EXPECT_TRUE(saveCard(&card, QStringLiteral("CNSButton")));
    }
    {
        Card card;
        auto* grid = new QGridLayout(&card);
        const char* titles[] = {"Prompt when connected", "Prompt when disconnected"};
        for (int i = 0; i < 2; ++i) {
            auto* box = new CNSCheckBoxButton(&card);
            box->setBkImage(check);
            box->setText(QString::fromLatin1(titles[i]));
            // Only the first box is checked, so one picture shows both states.
            box->setChecked(i == 0);
            grid->addWidget(box, i, 0);
        }
        auto* matrix = new CNSMatrix(&card);
        matrix->addRow(QStringLiteral("Dynamic"));
        matrix->addRow(QStringLiteral("Static"));
        matrix->setRadioImage(radio);
        matrix->selectCellAtRow(1);
        // Read after the rows and the radio picture are in, so that the hint can take them into
        // account.
        matrix->setMinimumSize(matrix->sizeHint());
        // Spans both check box rows beside it.
        grid->addWidget(matrix, 0, 1, 2, 1);
        EXPECT_TRUE(saveCard(&card, QStringLiteral("CNSCheckBoxButton_CNSMatrix")));
    }
    {
        Card card;
        auto* grid = new QGridLayout(&card);
        auto* popup = new CNSPopupButton(&card);
        popup->addItems({QStringLiteral("Automatic"), QStringLiteral("Manual")});
        popup->setFixedSize(140, 26);
        grid->addWidget(popup, 0, 0);
        auto* style = new StyleButton(&card);
        style->setTitle(QStringLiteral("Details"));
        grid->addWidget(style, 0, 1);
        auto* search = new CNSSearchFieldCell(&card);
        search->setText(QStringLiteral("Anna"));
        search->setFixedSize(160, 22);
        grid->addWidget(search, 0, 2);
        auto* combo = new CNSComboBox(&card);
        combo->addItems({QStringLiteral("*100#"), QStringLiteral("*101#")});
        grid->addWidget(combo, 0, 3);
        EXPECT_TRUE(saveCard(&card, QStringLiteral("CNSPopupButton_StyleButton_Search_Combo")));
    }
    {
        // The menu's item views as they show when the menu opens.
        Card card;
        auto* grid = new QGridLayout(&card);
        CNSMenu menu;
        const char* titles[] = {"SIM card", "Modem", "Computer"};
        for (int i = 0; i < 3; ++i) {
            auto* item = new CNSMenuItem(&menu);
            item->setMenuItemView(QRectF(0, 0, 140, 20));
            item->setMenuItemTitle(QString::fromLatin1(titles[i]));
            menu.addAction(item);
        }
        // The tag is only applied by menuWillOpen(), so it has to be set first. Tag 1 puts the
        // check mark on "Modem".
        menu.setItemTag(1);
        menu.menuWillOpen();
        // The card shows copies, so the menu keeps its own buttons. They are taken after
        // menuWillOpen(), when the pictures and colours are set.
        for (int i = 0; i < 3; ++i) {
            MenuButton* button = menu.menuItems().at(i)->menuButton();
            auto* copy = new MenuButton(&card);
            copy->setFixedSize(button->size());
            copy->setText(button->text());
            copy->setFont(button->font());
            copy->setPicture(button->picture());
            copy->setImagePosition(button->imagePosition());
            copy->setBackgroundColor(button->backgroundColor());
            // Must follow setBackgroundColor(), which would otherwise overwrite the hover colour.
            if (i == 2)
                hover(copy);
            grid->addWidget(copy, i, 0);
        }
        grid->setSpacing(0);
        EXPECT_TRUE(saveCard(&card, QStringLiteral("CNSMenu")));
    }
    {
        Card card;
        auto* grid = new QGridLayout(&card);
        auto* name = new CNSTextField(&card);
        name->setText(QStringLiteral("Anna Berg"));
        auto* pin = new CNSSecureTextField(&card);
        pin->setText(QStringLiteral("1234"));
        auto* ussd = new NSTextFieldEx(&card);
        ussd->setText(QStringLiteral("*100#"));
        auto* view = new CNSTextView(&card);
        view->setString(QStringLiteral("Meet at eight?\nBring the tickets."));
        view->setFixedSize(220, 60);
        grid->addWidget(name, 0, 0);
        grid->addWidget(pin, 0, 1);
        grid->addWidget(ussd, 0, 2);
        // The text view takes the whole second row, under all three fields.
        grid->addWidget(view, 1, 0, 1, 3);
        EXPECT_TRUE(saveCard(&card, QStringLiteral("TextFields")));
    }
    {
        Card card;
        // This card has no layout. Its height must be set before the frames below, which count y
        // from the bottom: the pad's top edge is at 160 - 10 - 140 = 10.
        card.setFixedSize(420, 160);
        auto* stats = new CNSZKWTrafficStatistics(QRectF(10, 100, 260, 50), &card);
        stats->setTrafficTitles({QStringLiteral("Data:"), QStringLiteral("Time:")});
        stats->setTrafficDatas({QStringLiteral("12.4 MB"), QStringLiteral("00:42:10")});
        auto* pad = new CNSKeyBoardView(&card);
        CommonFunction::setFrame(pad, QRectF(280, 10, 130, 140));
        QList<CNSKeyRecord> keys;
        const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#", "+"};
        // The first value is the key's tag, which is its position and not its label: "1" has tag
        // 0.
        for (int i = 0; i < 13; ++i)
            keys.append(CNSKeyRecord{i, QString::fromLatin1(labels[i]), {}, {}, {}, {}});
        pad->setKeyBoardList(keys, 13);
        // Five rows of three: twelve keys fill four rows and "+" stands alone in the fifth,
        // centred by format 16. With keys of 38 x 24 the gaps are (130 - 114) / 2 = 8 across and
        // (140 - 120) / 4 = 5 down.
        pad->setLayout(CNSKeyBoardLayout{5, 3, 16});
        pad->setKeySize(38, 24);
        // Comes last, since it makes the keys from the list, layout and size set above.
        pad->showKeyboardList();
        card.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGrab(&card, QStringLiteral("CNSZKWTrafficStatistics_CNSKeyBoardView")));
    }
    {
        // The skin pictures themselves, four times as large.
        Card card;
        auto* grid = new QGridLayout(&card);
        int row = 0;
        for (const char* name : {"Common_Button", "Check_BTN", "Radio_BTN", "Menu_Check", "ScrollBar"}) {
            const QImage image = CommonFunction::imageNamed(QString::fromLatin1(name));
            auto* label = new QLabel(&card);
            // The fast transformation does not smooth, so each skin pixel becomes a sharp block of
            // 4 x 4.
            label->setPixmap(QPixmap::fromImage(image.scaled(image.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation)));
            grid->addWidget(caption(QString::fromLatin1(name), &card), row, 0);
            // Moves on to the next row only here, after the caption has used the same one.
            grid->addWidget(label, row++, 1);
        }
        EXPECT_TRUE(saveCard(&card, QStringLiteral("Skin_x4")));
    }
}
