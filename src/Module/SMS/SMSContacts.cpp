// The page's contact look-ups, through the contacts page's lookup service;
// each is skipped while no service is held.
#include "SMSController.h"

#include "CNSLog.h"
#include "PhoneBookService.h"

void SMSController::handlePbInitComplete(const platform::Notification& note)
{
    // Without user info there is nothing to take a service from, so a service already held stays
    // in use.
    if (note.userInfo.isEmpty()) {
        CNSLOG(CNSLOG_NORMAL, "userinfo is NULL");
        return;
    }
    // The held service is replaced only when the notification yields one; a null result leaves the
    // look-ups as they were.
    if (auto service = PhoneBookService::fromUserInfo(note.userInfo))
        _phoneBookService = std::move(service);
}

QString SMSController::nameOfNumber(const QString& number, bool allItems) const
{
    if (_phoneBookService == nullptr || number.isEmpty())
        return QString();
    return _phoneBookService->fuzzyQueryNameByNumber(number, false, allItems);
}

QString SMSController::numberOfName(const QString& name) const
{
    // Unlike nameOfNumber, which answers with an empty string, this hands the text back unchanged.
    if (_phoneBookService == nullptr)
        return name;
    return _phoneBookService->findFristRecordNumberByName(name);
}

void SMSController::showContactPicker()
{
    if (_phoneBookService != nullptr)
        _phoneBookService->showSelectWindow(_winEditor);
}
