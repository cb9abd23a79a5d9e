#pragma once

#include "AtCommon.h"

// The modem's GPS switch (a vendor command). A plain record holding only
// its exchange hook: no construction, no virtual members. Its owner
// value-initialises it, so the hook is null until registration.
struct CGPSUtility {
    ExecATCallback m_pExecAT;

    int RegisterExecAT(ExecATCallback exec)
    {
        m_pExecAT = exec;
        return 0;
    }
    int GPSInit();
    int GPSUninit();
};
