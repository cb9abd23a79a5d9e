// Feeds arbitrary collected text to the exchange's framing: report cutting
// and the final-result scan. The first byte picks the expected prefix and
// whether call results end the exchange.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ComOperation.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kPrefixes[] = {nullptr, "+CUSD: ", "+CMGL: ", "NO CARRIER", "+CME ERROR: retry operation", ""};
    const char* prefix = kPrefixes[data[0] % 6];
    bool callResults = (data[0] & 0x80) != 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    ExchangeFrame frame = ScanExchangeText(text, prefix, callResults);
    check(frame.text.size() <= text.size());
    for (const auto& report : frame.reports) {
        // Each cut line is whole, framed by one CR LF pair, and starts with its row.
        check(report.type >= 0 && report.type < _gUnsolicitedReportTableArrayCount);
        check(report.line.size() >= 4);
        check(report.line.compare(0, 2, "\r\n") == 0);
        check(report.line.compare(report.line.size() - 2, 2, "\r\n") == 0);
        std::string content = report.line.substr(2, report.line.size() - 4);
        check(content.find_first_of("\r\n") == std::string::npos);
        check(content.rfind(_gszUnsolicitedReportTable[report.type], 0) == 0);
        check(text.find(content) != std::string::npos);
    }
    // Cutting never makes a new report line: a second look cuts nothing.
    ExchangeFrame again = ScanExchangeText(frame.text, prefix, callResults);
    check(again.reports.empty());
    check(again.text == frame.text);
    check(again.finalResult == frame.finalResult);
    HasLineStartingWith(text, prefix);
    return 0;
}
