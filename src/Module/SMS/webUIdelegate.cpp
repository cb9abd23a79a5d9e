#include "webUIdelegate.h"

#include <QTextBrowser>

#include "CNSLog.h"
#include "Workspace.h"

void webUIdelegate::attachTo(QTextBrowser* view)
{
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    connect(view, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { decidePolicyForNavigationAction(url); });
}

webUIdelegate::Policy webUIdelegate::decidePolicyForNavigationAction(const QUrl& url)
{
    CNSLOG(CNSLOG_NORMAL, "%s", qUtf8Printable(url.toString()));
    // Only web addresses leave the page: a page must not make the desktop
    // open local files or hand an arbitrary scheme to some program.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        platform::Workspace::openURL(url);
    return Policy::Ignore;
}
