#include "MainController.h"

#include "ConnectorController.h"
#include "StatisticsController.h"

// The application's modules, in the shell's creation order. A page that is
// not part of the application yet has no maker, so its place stays empty.
MainController::ModuleMakers MainController::defaultModuleMakers()
{
    ModuleMakers makers;
    makers.connector = [] { return new ConnectorController(); };
    makers.statistics = [] { return new StatisticsController(); };
    return makers;
}
