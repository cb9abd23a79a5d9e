/*
 * Turns the application's key events into text by sampling. The event filter stores only the
 * latest key event, and a timer started by setInputType compares its type with the one seen at the
 * previous tick to tell a new press from a held key. Both timer handlers pass presses to
 * handleCurrentEvent, which edits _content, mirrors it into the read-only field and reports typed
 * characters through the callback. Without a call to setInputType nothing is typed.
 */
#include "CTextController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include "NotificationCenter.h"

namespace {
constexpr char kAccepted[] = {'0', '1', '2', '3', '4', '5', '6', '7',
                              '8', '9', '+', '*', 'p', 'w', 'P', 'W'};
// Shared by every instance: the repeat of a held key (main thread only).
int g_pollCounter = 0;
} // namespace

CTextController::CTextController(QWidget* parent) : QLineEdit(parent)
{
    // The keys come through the poll, not through the field's own editing.
    setReadOnly(true);
    // Filtering on the application object lets the field see key events whichever of its widgets
    // has the focus.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CTextController::~CTextController()
{
    if (_timer != nullptr)
        _timer->stop();
}

bool CTextController::isAcceptedCharacter(char c)
{
    for (char a : kAccepted) {
        if (a == c)
            return true;
    }
    return false;
}

bool CTextController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        _currentType = event->type();
        _currentKey = key->key();
        // toLatin1 gives one byte a character; what Latin-1 lacks becomes '?', which
        // isAcceptedCharacter refuses.
        _currentText = key->text().toLatin1();
    }
    return QLineEdit::eventFilter(watched, event);
}

void CTextController::setInputType(int type)
{
    if (type != 0 && type != 1)
        return;
    if (_timer == nullptr)
        _timer = new QTimer(this);
    // Drops the handler of an earlier call; otherwise switching the type would leave both
    // connected, and each tick would run twice.
    _timer->disconnect();
    _timer->setInterval(30);
    if (type == 0)
        connect(_timer, &QTimer::timeout, this, &CTextController::handleContinualEventTimer);
    else
        connect(_timer, &QTimer::timeout, this, &CTextController::handleUncontinualEventTimer);
    // Makes a key that is already down at the first tick count as a new press.
    _lastEventType = QEvent::KeyRelease;
    _index = 0;
    _blFirstInput = true;
    _timer->start();
}

void CTextController::setCallBack(const QByteArray& callBack, QObject* withTarget)
{
    _callBack.action = callBack;
    _callBack.target = withTarget;
}

void CTextController::clear()
{
    _content.clear();
    _ifCleared = true;
    _index = 0;
    show(_content);
}

void CTextController::setCharContent(const QByteArray& content)
{
    // At most 52 bytes, as the text holds.
    _content = content.left(kMaxLength + 1);
    _index = int(_content.size());
    show(_content);
    // The callback gets just the last character, as if it had been typed; empty content reports
    // nothing.
    if (!_content.isEmpty())
        _callBack.perform(QString(QLatin1Char(_content.back())));
}

void CTextController::show(const QByteArray& content)
{
    QLineEdit::setText(QString::fromLatin1(content));
}

bool CTextController::handleCurrentEvent(bool withCallback)
{
    if (_currentType != QEvent::KeyPress)
        return false;
    // Both keys remove the last character, wherever the cursor is, and the callback is not told.
    if (_currentKey == Qt::Key_Backspace || _currentKey == Qt::Key_Delete) {
        if (!_content.isEmpty()) {
            _content.chop(1);
            _index = int(_content.size());
            show(_content);
        }
        return true;
    }
    if (_currentText.isEmpty())
        return true;
    const char c = _currentText.at(0);
    // A refused character still counts as a taken press. At 51 characters typing stops until one
    // is deleted.
    if (!isAcceptedCharacter(c) || _content.size() >= kMaxLength)
        return true;
    _content.append(c);
    _index = int(_content.size());
    show(_content);
    if (withCallback)
        _callBack.perform(QString(QLatin1Char(c)));
    // Listeners (the SMS counter) learn once that typing has begun.
    if (_blFirstInput)
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("TEXT_INPUTTING"));
    // Only setInputType sets this again, so the notification goes out once for each call of it.
    _blFirstInput = false;
    return true;
}

// With a key held from tick 1, the character is entered at tick 1 and repeated at ticks 5, 9 and
// so on, about every 120 ms. Repeats change the text but skip the callback.
void CTextController::handleContinualEventTimer()
{
    if (_currentType == QEvent::KeyPress && _lastEventType == QEvent::KeyRelease) {
        handleCurrentEvent(true);
        g_pollCounter = 0;
    } else if (_currentType == QEvent::KeyPress && _lastEventType == QEvent::KeyPress) {
        // A held key: three ticks pass, the fourth repeats it.
        if (++g_pollCounter >= 4) {
            handleCurrentEvent(false);
            g_pollCounter = 0;
        }
    }
    _lastEventType = _currentType;
}

void CTextController::handleUncontinualEventTimer()
{
    if (_currentType == QEvent::KeyPress && _lastEventType == QEvent::KeyRelease)
        handleCurrentEvent(true);
    // Remembering the type is what limits a held key to one character: the next tick sees press
    // after press and does nothing.
    _lastEventType = _currentType;
}
