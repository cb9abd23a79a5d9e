#pragma once

#include <QByteArray>
#include <QEvent>
#include <QLineEdit>

#include "CNSPerformSelector.h"

class QTimer;

// A field fed by polling the keyboard: every 0.03 s it looks at the latest
// key event of the application and takes digits, "+", "*", "p", "w", "P" and
// "W", one byte a character, at most 51 of them.
class CTextController : public QLineEdit {
    Q_OBJECT
public:
    explicit CTextController(QWidget* parent = nullptr);
    ~CTextController() override;

    // 0 continual (a held key repeats), 1 single presses; other values do nothing.
    void setInputType(int type);
    // void callback(QString character)
    void setCallBack(const QByteArray& callBack, QObject* withTarget);
    void clear();
    QByteArray charContent() const { return _content; }
    void setCharContent(const QByteArray& content);

    void handleContinualEventTimer();
    void handleUncontinualEventTimer();

    static constexpr int kMaxLength = 51;
    static bool isAcceptedCharacter(char c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks at the current event; true when a key press was taken.
    bool handleCurrentEvent(bool withCallback);
    void show(const QByteArray& content);

    QTimer* _timer = nullptr;
    QByteArray _content;
    int _lastEventType = QEvent::KeyRelease;
    int _index = 0;
    bool _blFirstInput = false;
    bool _ifCleared = false;
    CNSTargetAction _callBack;

    // The application's current key event as the poll sees it.
    int _currentType = QEvent::KeyRelease;
    int _currentKey = 0;
    QByteArray _currentText;
};
