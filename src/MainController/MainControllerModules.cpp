#include "MainController.h"

#include "AccountController.h"
#include "NetworkController.h"
#include "PINController.h"

// The application's modules, in the shell's creation order. A page that is
// not part of the application yet has no maker, so its place stays empty.
MainController::ModuleMakers MainController::defaultModuleMakers()
{
    ModuleMakers makers;
    makers.account = [] { return new AccountController(); };
    makers.pin = [] { return new PINController(); };
    makers.network = [] { return new NetworkController(); };
    return makers;
}
