/*
 * Feeds key presses and releases to a CTextController and counts the TEXT_INPUTTING notifications
 * that reach an observer, checking that only the first accepted key after each start is announced.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "CTextController.h"
#include "GuiTestSupport.h"
#include "NotificationCenter.h"

TEST(CTextControllerTest, TheFirstInputAfterStartingIsAnnouncedOnce)
{
    testApp();
    QObject listener;
    int notices = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("TEXT_INPUTTING"),
                                                              [&](const platform::Notification& n) {
                                                                  EXPECT_TRUE(n.userInfo.isEmpty());
                                                                  ++notices;
                                                              });
    CTextController field;
    auto press = [&](Qt::Key key, const char* text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(&field, &down);
        // Called by hand after the press and again after the release, so the result does not hang
        // on a real timer firing.
        field.handleUncontinualEventTimer();
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(&field, &up);
        field.handleUncontinualEventTimer();
    };
    field.setInputType(1);
    press(Qt::Key_A, "a"); // refused: no input, no notice
    EXPECT_EQ(notices, 0);
    press(Qt::Key_1, "1");
    press(Qt::Key_2, "2");
    // The second accepted key extends the content to "12", yet the count stays at 1.
    EXPECT_EQ(field.charContent(), QByteArray("12"));
    EXPECT_EQ(notices, 1);
    field.setInputType(1); // a new start announces again
    press(Qt::Key_3, "3");
    EXPECT_EQ(notices, 2);
    // The observer's lambda holds references to locals, so it has to go before they do.
    platform::NotificationCenter::defaultCenter().removeObserver(&listener);
}
