/*
 * Drives a message pop-up and a link policy through real widgets: the tests build the objects,
 * press buttons or keys, then read back visibility, text, pixels and recorded calls. A counting
 * receiver shows whether a button reached its slot, and a recorder takes the URLs that would
 * otherwise go to the desktop. The recorder hooks state shared by the whole process, so it has to
 * exist before a link is followed and must clear the hook when it goes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "CNSFourImageButton.h"
#include "CNSPopWindow.h"
#include "CNSRoundWindow.h"
#include "CNSSMSPopWindow.h"
#include "ShellTestSupport.h"
#include "Workspace.h"
#include "webUIdelegate.h"

namespace {

// A QObject declared in a .cpp file needs its generated moc code in the same file, which the
// include on the last line brings in. The slots are picked by name strings at run time, so
// renaming one breaks the selection without breaking the build.
class Target : public QObject {
    Q_OBJECT
public:
    int ok = 0;
    int cancel = 0;
public slots:
    void onOK() { ++ok; }
    void onCancel() { ++cancel; }
};

struct UrlRecorder {
    UrlRecorder()
    {
        // The lambda holds a pointer to this object, so the recorder must stay where it is while
        // the hook is set. Returning true reports the URL as opened.
        platform::Workspace::setURLOpener([this](const QUrl& url) {
            urls << url;
            return true;
        });
    }
    // An empty function takes the hook away; otherwise a later test could call into a destroyed
    // recorder.
    ~UrlRecorder() { platform::Workspace::setURLOpener({}); }
    QList<QUrl> urls;
};

} // namespace

TEST(CNSSMSPopWindow, EachStyleShowsItsButtons)
{
    struct Row {
        int style;
        bool cancel, ok, no;
        const char* okTitle;
    };
    // Style 9 covers a number outside 0 to 5: it gets the two buttons of style 2, yet getWinStyle
    // still has to return 9. The OK title is checked even for style 0, where the button is hidden.
    const Row rows[] = {
        {0, false, false, false, "IDS_OK"}, {1, false, true, false, "IDS_OK"}, {2, true, true, false, "IDS_OK"},
        {3, true, true, true, "IDS_YES"},   {4, true, true, false, "IDS_VIEW"}, {5, false, true, false, "IDS_OK"},
        {9, true, true, false, "IDS_OK"},
    };
    QWidget window;
    window.resize(680, 480);
    window.show();
    for (const Row& row : rows) {
        CNSSMSPopWindow pop(QStringLiteral("New message from 12345"), QString(), &window, row.style);
        // isVisible is true only when the widget and its parents are shown, so the box has to be
        // open before the buttons are checked.
        pop.showMe();
        EXPECT_EQ(pop.cancelDownButton()->isVisible(), row.cancel) << row.style;
        EXPECT_EQ(pop.okButton()->isVisible(), row.ok) << row.style;
        EXPECT_EQ(pop.noButton()->isVisible(), row.no) << row.style;
        EXPECT_EQ(pop.okButton()->text(), qtTrId(row.okTitle)) << row.style;
        EXPECT_EQ(pop.getWinStyle(), row.style);
        if (row.style == 3)
            savePicture(pop.window(), QStringLiteral("sms_popup_yes_no_cancel"));
        pop.closeMe();
    }
}

TEST(CNSSMSPopWindow, ThePictureIsTheFileTheIconOrNone)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("face.png"));
    // One flat colour makes any inner pixel, such as (5, 5), enough to recognise the picture.
    QImage face(30, 20, QImage::Format_ARGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(picture));

    CNSSMSPopWindow withIcon(QStringLiteral("t"), QString(), nullptr, 1);
    ASSERT_FALSE(CNSSMSPopWindow::applicationIcon().isNull());
    EXPECT_EQ(withIcon.imageView()->pixmap().toImage().size(), CNSSMSPopWindow::applicationIcon().size());

    CNSSMSPopWindow missing(QStringLiteral("t"), dir.filePath(QStringLiteral("gone.png")), nullptr, 1);
    // A path that leads nowhere gives no picture at all; the application icon is used only for an
    // empty path.
    EXPECT_TRUE(missing.imageView()->pixmap().isNull());

    CNSSMSPopWindow withFile(QStringLiteral("t"), picture, nullptr, 1);
    EXPECT_EQ(withFile.imageView()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(withFile.titleLabel()->text(), QStringLiteral("t"));
    // The title stays clear of the picture.
    EXPECT_GE(withFile.titleLabel()->x(), withFile.imageView()->geometry().right());
}

TEST(CNSSMSPopWindow, ButtonsCallTheirSlotOrCloseTheBox)
{
    QWidget window;
    window.resize(680, 480);
    window.show();
    Target target;
    // Style 3 is chosen because it shows all three buttons, so each kind of click can be tried on
    // one box.
    auto* pop = CNSSMSPopWindow::popupWindowWithTitle(QStringLiteral("t"), QString(), &window, 3);
    ASSERT_TRUE(pop->window()->isVisible());
    // No slot for OK yet: it closes the box.
    QTest::mouseClick(pop->okButton(), Qt::LeftButton);
    EXPECT_FALSE(pop->window()->isVisible());

    // The same object is shown again after closing, so closing must hide the box and not destroy
    // it.
    pop->showMe();
    pop->setOKActionSelector("onOK", &target);
    pop->setCancelActionSelector("onCancel", &target);
    QTest::mouseClick(pop->okButton(), Qt::LeftButton);
    QTest::mouseClick(pop->cancelDownButton(), Qt::LeftButton);
    EXPECT_EQ(target.ok, 1);
    EXPECT_EQ(target.cancel, 1);
    EXPECT_TRUE(pop->window()->isVisible()); // the slots close it when they want
    // No has no slot of its own: it closes.
    QTest::mouseClick(pop->noButton(), Qt::LeftButton);
    EXPECT_FALSE(pop->window()->isVisible());
}

TEST(webUIdelegate, WebLinksGoToTheBrowserAndTheViewStaysOnItsPage)
{
    UrlRecorder recorder;
    QTextBrowser view;
    webUIdelegate delegate;
    delegate.attachTo(&view);
    view.setHtml(QStringLiteral("<p>start</p><a href=\"https://example.org/a\">web</a>"));
    view.show();
    const QString before = view.toPlainText();
    // A keyboard user follows the link: Tab to it, Return to open it.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Return);
    // This has to stop the test on failure, because first() on an empty list is not allowed.
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.first(), QUrl(QStringLiteral("https://example.org/a")));
    EXPECT_EQ(view.toPlainText(), before);

    // Only web addresses leave the page; nothing is ever loaded in place.
    const std::pair<const char*, bool> rows[] = {
        {"http://example.org/", true},   {"HTTPS://example.org/", true}, {"file:///etc/passwd", false},
        {"mailto:a@example.org", false}, {"javascript:alert(1)", false}, {"ftp://example.org/", false},
    };
    for (const auto& [address, handed] : rows) {
        recorder.urls.clear();
        // The policy is Ignore in both cases, so it only says that the view does not navigate; the
        // recorded count tells whether the address was handed on. QUrl lowers the scheme while
        // parsing, so HTTPS counts as https.
        EXPECT_EQ(delegate.decidePolicyForNavigationAction(QUrl(QString::fromLatin1(address))),
                  webUIdelegate::Policy::Ignore)
            << address;
        EXPECT_EQ(recorder.urls.size(), handed ? 1 : 0) << address;
    }
}

#include "PopupAndLinkTest.moc"
