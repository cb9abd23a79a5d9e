/*
 * Turns the verbose error text of a modem answer into a result code by trying the rows of a fixed
 * table as prefixes, and holds the fixed character set names that AtTeCharSetName looks up.
 */
#include "ATResultCode.h"

#include <cstring>

// No text here is the beginning of another, so the row order does not affect the result; a new row
// that breaks this must stand before the shorter text.
const TCMEErrorMapItem v_tCMEErrorMap[20] = {
    {"PH-SIM PIN required", 5},
    {"PH-FSIM PIN required", 6},
    {"PH-FSIM PUK required", 7},
    {"SIM not inserted", 8},
    {"SIM PIN required", 9},
    {"SIM PUK required", 10},
    {"SIM failure", 11},
    {"SIM busy", 12},
    {"SIM wrong", 13},
    {"incorrect password", 14},
    {"SIM PIN2 required", 15},
    {"SIM PUK2 required", 16},
    {"network personalization PIN required", 17},
    {"network personalization PUK required", 18},
    {"network subset personalization PIN required", 19},
    {"network subset personalization PUK required", 20},
    {"service provider personalization PIN required", 21},
    {"service provider personalization PUK required", 22},
    {"corporate personalization PIN required", 23},
    {"corporate personalization PUK required", 24},
};

const TTeCharSetMapItem v_tTeCharSetMapTable[9] = {
    {0, "GSM"}, {1, "HEX"}, {2, "IRA"}, {4, "PCDN"}, {5, "UCS2"},
    {7, "8859-C"}, {8, "8859-A"}, {9, "8859-G"}, {10, "8859-H"},
};

int GetErrorCode(const char* answer)
{
    static const char kTag[] = "+CME ERROR: ";
    if (answer == nullptr || *answer == '\0')
        return 2;
    const char* hit = std::strstr(answer, kTag);
    if (hit == nullptr)
        return 1;
    // sizeof counts the terminating null, hence the -1. For "+CME ERROR: SIM busy\r\n" text starts
    // at "SIM busy", and the prefix test ignores the line end, giving 12.
    const char* text = hit + sizeof(kTag) - 1;
    for (const auto& row : v_tCMEErrorMap) {
        if (std::strncmp(text, row.text, std::strlen(row.text)) == 0)
            return row.code;
    }
    return 1;
}
