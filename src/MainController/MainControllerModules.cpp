#include "MainController.h"

#include "OnlineUpdateController.h"
#include "AccountController.h"
#include "NetworkController.h"
#include "PINController.h"
#include "PhoneBookContoroller.h"
#include "SMSController.h"
#include "ConnectorController.h"
#include "StatisticsController.h"

// The application's modules, in the shell's creation order. A page that is
// not part of the application yet has no maker, so its place stays empty.
MainController::ModuleMakers MainController::defaultModuleMakers()
{
    ModuleMakers makers;
    makers.onlineUpdate = [] { return new OnlineUpdateController(); };
    makers.account = [] { return new AccountController(); };
    makers.pin = [] { return new PINController(); };
    makers.network = [] { return new NetworkController(); };
    makers.phoneBook = [] { return new PhoneBookContoroller(); };
    makers.sms = [] { return new SMSController; };
    makers.connector = [] { return new ConnectorController(); };
    makers.statistics = [] { return new StatisticsController(); };
    return makers;
}
