// Every page of the main window on the simulated stick, at the window's own
// size: no control's text is cut or drawn outside its control. The measure is
// the control's font against the rectangle the control draws its text in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "APPShell.h"
#include "CNSPopupButton/CNSPopupButton.h"
#include "ComOperation.h"
#include "CommunicationController.h"
#include "FakeModule.h"
#include "MainController.h"
#include "SMSController.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SkinButtonBase.h"
#include "SleepWake.h"
#include "UsbStick.h"

namespace {

// Gives a failure message enough to find the control: its class, a name and its place within its
// parent. A control without a name borrows that of its nearest named ancestor, and the search
// stops at the window.
QString describe(const QWidget* widget)
{
    QStringList path;
    for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            path.prepend(w->objectName());
            break;
        }
    }
    return QStringLiteral("%1 %2 at %3,%4 %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), path.join(QLatin1Char('/')))
        .arg(widget->x())
        .arg(widget->y())
        .arg(widget->width())
        .arg(widget->height());
}

// The widest line and the height of a plain text in the font.
QSize textSize(const QFontMetrics& metrics, const QString& text)
{
    // Empty lines are kept by the split and count towards the height. With a font height of 16 and
    // a line spacing of 18, three lines need 16 + 2 * 18 = 52.
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() + (int(lines.size()) - 1) * metrics.lineSpacing());
}

// Long texts are cut to 40 characters to keep each report on a readable line.
QString overflow(const QString& text, QSize need, QSize room)
{
    return QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
        .arg(text.left(40))
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// What does not fit, one line a control, among the shown controls of a window.
QStringList clippedControls(QWidget* window)
{
    // The branches below run from special to general and the first match wins. Check boxes and
    // radio buttons are also QAbstractButtons, so they must be tried before the plain button
    // branch, which measures differently.
    QStringList found;
    const auto report = [&](const QWidget* widget, const QString& what) {
        found << describe(widget) + QStringLiteral(": ") + what;
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // findChildren also reaches into dialogs that belong to the window. Those are passed over,
        // as are hidden controls, so the argument must itself be a top-level window for its
        // controls to be measured.
        if (!widget->isVisible() || widget->window() != window)
            continue;
        if (auto* skinned = qobject_cast<SkinButtonBase*>(widget)) {
            if (skinned->text().isEmpty() || skinned->imagePosition() == SkinButtonBase::ImageOnly)
                continue;
            const QSize need = textSize(QFontMetrics(skinned->titleFont()), skinned->text());
            // Only the part of the title rectangle inside the button counts, since anything beyond
            // the edge is not drawn.
            const QRect room = skinned->titleRect().intersected(skinned->rect());
            if (need.width() > room.width() || need.height() > room.height())
                report(widget, overflow(skinned->text(), need, room.size()));
        } else if (auto* popup = qobject_cast<CNSPopupButton*>(widget)) {
            const QSize need = textSize(popup->fontMetrics(), popup->shownTitle());
            // Besides the size, the title must stay clear of the arrow and within the control. As
            // with combo boxes and labels, a height of up to 2 pixels too much is let pass.
            const QRectF room = popup->titleRect();
            if (need.width() > room.width() || need.height() > room.height() + 2 ||
                room.intersects(popup->arrowRect()) || !popup->rect().contains(room.toRect()))
                report(widget, overflow(popup->shownTitle(), need, room.size().toSize()));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The combo box's own way of filling this option is protected, so initFrom supplies
            // the size and state. The style then tells which part is left for the text beside the
            // arrow.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, combo);
            const QSize need = textSize(combo->fontMetrics(), combo->currentText());
            if (need.width() > room.width() || need.height() > room.height() + 2)
                report(widget, overflow(combo->currentText(), need, room.size()));
        } else if (auto* box = qobject_cast<QCheckBox*>(widget); box != nullptr || qobject_cast<QRadioButton*>(widget)) {
            // Cast from the widget and not from box, which is null for a radio button. The width
            // is held against the size hint, because that includes the indicator and its gap,
            // while the height only has to hold the font.
            auto* button = static_cast<QAbstractButton*>(widget);
            if (!button->text().isEmpty() && (button->width() < button->sizeHint().width() ||
                                              button->height() < button->fontMetrics().height()))
                report(widget, overflow(button->text(), button->sizeHint(), button->size()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            const QSize need = textSize(button->fontMetrics(), button->text());
            // Plain buttons need 4 pixels beyond the text's width: a text of 60 fits in a button
            // of 64 but is reported at 63.
            if (need.width() + 4 > button->width() || need.height() > button->height())
                report(widget, overflow(button->text(), need, button->size()));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Rich text is skipped because the font metrics would measure its tags as if they were
            // shown. With AutoText the label decides by the same guess as used here.
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
                continue;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                              -label->margin());
            QSize need;
            // A wrapped text is laid out in the label's real width with practically endless
            // height, so the result tells how high it gets. A single word too long for the line
            // still shows up as too wide.
            if (label->wordWrap())
                need = label->fontMetrics()
                           .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text())
                           .size();
            else
                need = textSize(label->fontMetrics(), label->text());
            if (need.width() > room.width() || need.height() > room.height() + 2)
                report(widget, overflow(label->text(), need, room.size()));
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            // A line edit scrolls its text sideways, so only the height can cut it. The reported
            // width is therefore 0.
            if (field->fontMetrics().height() > field->contentsRect().height())
                report(widget, overflow(field->text(), QSize(0, field->fontMetrics().height()),
                                        field->contentsRect().size()));
        }
        // Stands apart from the chain above, as it concerns the view around the text and not a
        // text rectangle.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            if (area->horizontalScrollBar()->isVisible())
                report(widget, QStringLiteral("its text is wider than the view (a horizontal scroll bar)"));
        }
    }
    return found;
}

// Builds the application for one test and collects what the walk finds. Problems are gathered in a
// list and not asserted on the spot, so a single run names every clipped control on every page
// visited.
class TextFits : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        shell = std::make_unique<MainController>(MainController::defaultModuleMakers());
        shell->setTimerScale(0.05);
    }
    void TearDown() override
    {
        // The window goes before the stick it talks to, and the stick is detached before it is
        // destroyed because attach was given its bare pointer.
        shell.reset();
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
    }

    // Shows each page of the tab view in turn, and the pages of the tab views
    // inside it, and checks the window at each.
    void walk(QTabWidget* tabs, const QString& where)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the newly shown page get its layout, since the sizes measured before that would
            // not be the ones on screen.
            QApplication::processEvents();
            QWidget* page = tabs->currentWidget();
            // Names grow with the depth: an unnamed first page inside an unnamed third page is
            // "main/2/0". For the picture's file name the slashes become underscores, on a copy,
            // because replace changes the string it is called on.
            const QString name = where + QLatin1Char('/') +
                                 (page->objectName().isEmpty() ? QString::number(i) : page->objectName());
            ++pagesSeen;
            walked << name;
            for (const QString& line : clippedControls(shell->window()))
                problems << name + QStringLiteral(": ") + line;
            savePicture(shell->window(), QStringLiteral("text_fits_") + QString(name).replace(QLatin1Char('/'), QLatin1Char('_')));
            for (QTabWidget* inner : page->findChildren<QTabWidget*>()) {
                // Only a tab view that is on screen now is entered. One on a hidden page gets its
                // turn when the page around it is shown.
                if (inner->isVisible() && inner->window() == shell->window())
                    walk(inner, name);
            }
        }
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<MainController> shell;
    QStringList problems;
    int pagesSeen = 0;
    QStringList walked;
};

} // namespace

// The stick is plugged in before the window wakes, so the pages are measured with real content.
// Empty lists and labels would fit without proving anything.
TEST_F(TextFits, EveryControlsTextFitsOnEveryPage)
{
    stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
    platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    shell->awakeFromNib();
    shell->window()->show();
    // Up and running: the profiles are listed and the modem's report is in.
    ASSERT_TRUE(spinUntil([&] { return !shell->diagnosticsText().isEmpty(); }, 30000));
    auto* profiles = shell->window()->findChild<CNSPopupButton*>();
    // findChild returns null when there is no such button, and the wait below would then use it.
    ASSERT_NE(profiles, nullptr);
    ASSERT_TRUE(spinUntil([&] { return profiles->count() > 0; }, 30000));
    spinFor(500);

    walk(shell->clientTabView(), QStringLiteral("main"));
    // Guards the check that follows: a walk that reached only a few pages would also end without
    // problems.
    EXPECT_GE(pagesSeen, 12) << "every main tab, the SMS and contacts pages and every settings page";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    // The SMS editor, the sheet with the most controls on one line.
    auto* sms = dynamic_cast<SMSController*>(shell->communicationController()->getSMSController());
    // The cast gives null if the SMS page is of another class, and the test stops here.
    ASSERT_NE(sms, nullptr);
    sms->openEditorNew();
    ASSERT_TRUE(spinUntil([&] { return sms->editorSheet()->isVisible(); }));
    savePicture(sms->editorSheet(), QStringLiteral("text_fits_sms_editor"));
    // The sheet itself is passed, because the check only looks at controls whose window is the one
    // given.
    const QStringList editor = clippedControls(sms->editorSheet());
    EXPECT_TRUE(editor.isEmpty()) << editor.join(QLatin1Char('\n')).toStdString();
}
