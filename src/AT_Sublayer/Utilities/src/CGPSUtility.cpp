/*
 * Both switch calls send one command through the hook stored by RegisterExecAT and return 0 only
 * when "OK" comes back.
 */
#include "CGPSUtility.h"

namespace {

int GpsSwitch(ExecATCallback exec, const char* command)
{
    std::string answer;
    int rc = WriteComm(exec, answer, command, nullptr, 3000, {"OK", "ERROR"});
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

} // namespace

int CGPSUtility::GPSInit() { return GpsSwitch(m_pExecAT, "AT$GPSC=1,1\r"); }

int CGPSUtility::GPSUninit() { return GpsSwitch(m_pExecAT, "AT$GPSC=1,0\r"); }
