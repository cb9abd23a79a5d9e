#pragma once

#include <QObject>
#include <QUrl>

class QTextBrowser;

// A navigation delegate for a page view: a followed link is never loaded in
// the view; a web address is handed to the user's browser, anything else is
// dropped.
class webUIdelegate : public QObject {
    Q_OBJECT
public:
    enum class Policy { Use, Ignore };

    webUIdelegate() = default;

    // Takes over the view's link handling.
    void attachTo(QTextBrowser* view);
    // The decision for a navigation to the address: always Ignore.
    Policy decidePolicyForNavigationAction(const QUrl& url);
};
