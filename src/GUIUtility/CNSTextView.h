#pragma once

#include <QPlainTextEdit>

#include "CNSPerformSelector.h"

// A multi-line text view with a length limit and a change callback run after
// every edit by the user.
class CNSTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CNSTextView(QWidget* parent = nullptr);

    // Watches its own changes.
    void awakeFromNib();
    // In UTF-16 units; 0 stands for 4000.
    void setTextLimitMax(int max) { _nTextMax = max; }
    int textLimitMax() const { return _nTextMax; }
    void setTextChangeCallback(const QByteArray& selector, QObject* target);
    // Sets the text from code: no filtering, no callback.
    void setString(const QString& text);
    QString string() const { return toPlainText(); }

    void textDidChange();

    static constexpr int kDefaultLimit = 4000;

private:
    CNSTargetAction _callback;
    int _nTextMax = 0;
    bool _settingText = false;
};
