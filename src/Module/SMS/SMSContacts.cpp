// The page's contact look-ups, through the contacts page's lookup service.
#include "SMSController.h"

#include "CNSLog.h"

void SMSController::handlePbInitComplete(const platform::Notification& note)
{
    if (note.userInfo.isEmpty()) {
        CNSLOG(CNSLOG_NORMAL, "userinfo is NULL");
        return;
    }
}

QString SMSController::nameOfNumber(const QString& number, bool allItems) const
{
    Q_UNUSED(number);
    Q_UNUSED(allItems);
    return QString();
}

QString SMSController::numberOfName(const QString& name) const
{
    return name;
}

void SMSController::showContactPicker() {}
