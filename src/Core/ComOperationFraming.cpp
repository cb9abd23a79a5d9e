// The exchange's framing: pure functions over collected text, kept apart
// from the port so they can be tried on any input.
#include "ComOperationFraming.h"

#include <cstring>

const char _gszUnsolicitedReportTable[_gUnsolicitedReportTableArrayCount][30] = {
    "+CMTI:", "+CDSI:", "+CUSD:", "RING", "NO CARRIER", "+STIN:", "+CME ERROR: retry operation",
    "DIAL CONNECT REQUEST",
};

const char _gszResponseMatchTable[_gMatchTableArrayCount][20] = {
    "+CME ERROR:", "+CMS ERROR:", "ERROR", "OK",
};

const char* const cszCRLF = "\r\n";

namespace comframing {

namespace {

// True when some line of text (between CR/LF characters) satisfies pred.
template <class Pred> bool anyLine(const std::string& text, Pred pred)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos && pred(std::string_view(text.data() + pos, end - pos)))
            return true;
        pos = end + 1;
    }
    return false;
}

} // namespace

// Position of the first line of text that begins with prefix, or npos.
std::size_t findLineStartingWith(const std::string& text, std::string_view prefix)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        if (std::string_view(text.data() + pos, end - pos).substr(0, prefix.size()) == prefix)
            return pos;
        pos = end + 1;
    }
    return std::string::npos;
}

bool isFinalLine(std::string_view line)
{
    for (const char* row : _gszResponseMatchTable) {
        std::string_view r(row);
        bool prefixRow = r.back() == ':';
        if (prefixRow ? line.substr(0, r.size()) == r : line == r)
            return true;
    }
    return false;
}

// A final result counts only as a whole line: "OK", "ERROR", or a line that
// begins "+CME ERROR:" / "+CMS ERROR:". Data lines that merely contain the
// words (an SMS text, an operator name) do not end the exchange.
bool hasFinalResult(const std::string& text)
{
    return anyLine(text, [](std::string_view line) { return isFinalLine(line); });
}

// Where the text after the first final result line begins, or npos.
std::size_t afterFirstFinal(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            return std::string::npos;
        if (end > pos && isFinalLine(std::string_view(text.data() + pos, end - pos))) {
            std::size_t next = end + 1;
            if (text[end] == '\r' && next < text.size() && text[next] == '\n')
                ++next;
            return next;
        }
        pos = end + 1;
    }
    return std::string::npos;
}

bool hasCallResult(const std::string& text)
{
    return anyLine(text, [](std::string_view line) {
        return line == "NO CARRIER" || line == "BUSY" || line == "NO ANSWER" || line == "NO DIALTONE";
    });
}

static bool isLineStart(const std::string& text, std::size_t pos)
{
    return pos == 0 || text[pos - 1] == '\n' || text[pos - 1] == '\r';
}

// Cuts the report lines of the table out of text, in table order.
void cutReports(std::string& text, const char* prefix, std::vector<UnsolicitedReportDataType>& out)
{
    bool kept[_gUnsolicitedReportTableArrayCount] = {};
    cutReports(text, prefix, out, kept);
}

void cutReports(std::string& text, const char* prefix, std::vector<UnsolicitedReportDataType>& out,
                bool (&kept)[_gUnsolicitedReportTableArrayCount])
{
    for (int type = 0; type < _gUnsolicitedReportTableArrayCount; ++type) {
        const char* row = _gszUnsolicitedReportTable[type];
        std::size_t rowLen = std::strlen(row);
        bool keepOne = prefix != nullptr && std::strstr(prefix, row) != nullptr;
        bool& leftOne = kept[type];

        std::size_t pos = text.find(row);
        while (pos != std::string::npos) {
            // A report counts only at the start of a line.
            if (!isLineStart(text, pos)) {
                pos = text.find(row, pos + rowLen);
                continue;
            }
            std::size_t end = text.find_first_of("\r\n", pos + rowLen);
            if (end == std::string::npos)
                break; // the line is not complete yet: it stays in the text
            // The line's own terminator: CR LF, or a lone CR or LF.
            std::size_t next = end + 1;
            if (text[end] == '\r' && next < text.size() && text[next] == '\n')
                ++next;
            if (keepOne && !leftOne) {
                leftOne = true;
                pos = text.find(row, next);
                continue;
            }
            out.push_back({static_cast<unsolicited_report_e_type>(type),
                           std::string(cszCRLF) + text.substr(pos, end - pos) + cszCRLF});
            // The line goes with its terminator; the break before it stays,
            // so the lines around it keep their framing.
            text.erase(pos, next - pos);
            pos = text.find(row, pos);
        }
    }
}

} // namespace comframing

using namespace comframing;

bool HasLineStartingWith(const std::string& text, const char* prefix)
{
    if (prefix == nullptr || *prefix == '\0')
        return false;
    return findLineStartingWith(text, prefix) != std::string::npos;
}

ExchangeFrame ScanExchangeText(const std::string& text, const char* prefix, bool callResults)
{
    ExchangeFrame frame;
    frame.text = text;
    cutReports(frame.text, prefix, frame.reports);
    frame.finalResult = hasFinalResult(frame.text) || (callResults && hasCallResult(frame.text));
    return frame;
}

