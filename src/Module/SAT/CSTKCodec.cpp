/*
 * Turns the modem's "+STGI:" answers into request records and builds the "AT+STGR=" commands that
 * reply to them. A decoder wraps the answer in a StgiAnswer, which cuts the first tagged line into
 * fields, and then reads those fields by position; the two menu decoders also call ReadItems for
 * the lines that follow. The encoders run the other way, joining numbers and EncodeText output
 * into one command ended by a carriage return. No state is kept between calls, so they can come in
 * any order.
 */
#include "CSTKCodec.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "AlphaField.h"
#include "AtCommon.h"
#include "Gsm7Alphabet.h"

// DecodeText copies 32-bit characters one for one into a std::wstring, and EncodeText makes its
// own surrogate pairs. With a 16-bit wchar_t the copy would cut off characters above U+FFFF.
static_assert(sizeof(wchar_t) == 4, "wide texts hold 32-bit characters");

// Each row pairs the number the modem uses with the command type, and lookup goes by the first
// column. The size is repeated in the header's declaration, so a new row means changing both.
// Numbers without a row, such as 21 and 22, come out as type -1.
const TProactiveCommandTypeMapItem v_ProactiveCommandTypeMap[34] = {
    {1, 33},   {2, 34},   {3, 35},   {4, 21},   {5, 2},    {6, 22},   {7, 3},
    {8, 38},   {9, 1},    {10, 52},  {11, 36},  {12, 19},  {13, 17},  {14, 18},
    {15, 16},  {16, 5},   {17, 37},  {18, 40},  {19, 4},   {20, 129}, {23, 20},
    {24, 53},  {25, 39},  {26, 64},  {27, 65},  {28, 67},  {29, 66},  {30, 68},
    {256, 256}, {257, 257}, {258, 258}, {259, 259}, {260, 260}, {261, 261},
};

const char32_t* const v_wSTKDefault7BitTable = gsm7::kDefaultTableNbsp;
const char32_t* const v_wSTKDefault7BitExtensionTable = gsm7::kExtensionTable;

namespace {

constexpr std::string_view kTag = "+STGI:";

bool HexBytes(std::string_view hex, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    return AtHexToBytes(hex, bytes);
}

// Drops blanks only, not tabs or line ends. The result is a view into the caller's characters, so
// it is valid only as long as they are.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The first "+STGI:" line of an answer, cut into the fields after its first
// comma (commas inside quotes do not split).
class StgiAnswer {
public:
    // The line and the fields are views into the given string, which must therefore outlive this
    // object and stay unchanged.
    explicit StgiAnswer(const std::string& answer)
    {
        std::size_t tag = answer.find(kTag);
        if (tag == std::string::npos)
            return;
        m_found = true;
        // An answer without a line end is read up to its last character.
        std::size_t end = answer.find_first_of("\r\n", tag);
        if (end == std::string::npos)
            end = answer.size();
        m_line = std::string_view(answer).substr(tag, end - tag);
        std::size_t comma = m_line.find(',');
        // A line without a comma, such as "+STGI: 256", counts as found but has no fields.
        if (comma == std::string_view::npos)
            return;
        std::size_t start = comma + 1;
        bool quoted = false;
        // The index runs one past the last character so that the final field is closed by the same
        // branch as the others, even when a quote was left open. For 1,0,"41,42", with a trailing
        // comma after the number 13, the fields are 1, 0, "41,42" and an empty one.
        for (std::size_t i = start; i <= m_line.size(); ++i) {
            if (i < m_line.size() && m_line[i] == '"')
                quoted = !quoted;
            if (i == m_line.size() || (m_line[i] == ',' && !quoted)) {
                m_fields.push_back(Trim(m_line.substr(start, i - start)));
                start = i + 1;
            }
        }
    }

    bool found() const { return m_found; }
    std::string_view line() const { return m_line; }

    // Each reader: false when a required field is missing or a field does
    // not parse; an empty field leaves the value as it was.
    bool number(std::size_t i, int& value, bool required = true) const
    {
        // The required argument matters only for a field beyond the end of the line; a field that
        // is present but empty succeeds either way.
        if (i >= m_fields.size())
            return !required;
        std::string_view f = m_fields[i];
        if (f.empty())
            return true;
        long long v = 0;
        std::size_t p = 0;
        bool negative = f[0] == '-';
        if (negative)
            ++p;
        // A minus sign with no digits after it is not a number.
        if (p == f.size())
            return false;
        for (; p < f.size(); ++p) {
            if (!std::isdigit(static_cast<unsigned char>(f[p])))
                return false;
            v = v * 10 + (f[p] - '0');
            // Checked after each digit, so the long long cannot overflow however long the field
            // is. 2147483647 passes and 2147483648 fails; the limit applies to the magnitude, so
            // -2147483648 fails too.
            if (v > 0x7FFFFFFF)
                return false;
        }
        value = static_cast<int>(negative ? -v : v);
        return true;
    }
    bool flag(std::size_t i, int& value, bool required = true) const
    {
        int n = -1;
        if (!number(i, n, required))
            return false;
        // number() also succeeds for an empty or an absent optional field, so the field is looked
        // at again here. Without this test n would still be -1 and the caller's default would be
        // overwritten with 0. A field of 2 gives 0.
        if (i < m_fields.size() && !m_fields[i].empty())
            value = n == 1 ? 1 : 0;
        return true;
    }
    bool text(std::size_t i, std::wstring& value, bool required = true) const
    {
        if (i >= m_fields.size())
            return !required;
        std::string_view f = m_fields[i];
        if (f.empty())
            return true;
        // The length test keeps a lone quote from serving as both the opening and the closing one.
        if (f.size() < 2 || f.front() != '"' || f.back() != '"')
            return false;
        return CSTKCodec::DecodeText(std::string(f.substr(1, f.size() - 2)), value);
    }
    // An index past the end gives an empty view, the same as an empty field; count() tells the two
    // apart.
    std::string_view raw(std::size_t i) const { return i < m_fields.size() ? m_fields[i] : std::string_view(); }
    std::size_t count() const { return m_fields.size(); }

private:
    bool m_found = false;
    std::string_view m_line;
    std::vector<std::string_view> m_fields;
};

// The item lines after the first "+STGI:" line: id, icon flag, icon id, text.
void ReadItems(const std::string& answer, std::list<TSTKMenuItem>& items)
{
    // Callers must have seen found() return true: without a tag, find gives npos and substr
    // throws.
    std::size_t first = answer.find(kTag);
    AtResultIter it(std::string_view(answer).substr(first));
    bool head = true;
    while (it.next(kTag)) {
        // The first tagged line holds the title and flags that StgiAnswer has already read, so it
        // is not an item.
        if (head) {
            head = false;
            continue;
        }
        // A fresh item for each line keeps values read from a broken line out of the next one.
        TSTKMenuItem item;
        int flag = 0;
        std::string hex;
        // Each read takes the next field and the tests run left to right, so their order is the
        // field order on the line.
        if (!it.nextNumber(item.nItemId) || !it.nextNumber(flag) || !it.nextNumber(item.nIconId) ||
            !it.nextString(hex) || !CSTKCodec::DecodeText(hex, item.strItemText))
            continue; // a broken item line is left out, the menu stays usable
        item.isIconSelfExplanatory = flag == 1 ? 1 : 0;
        items.push_back(std::move(item));
    }
}

// Keeps the low byte only, so callers may pass a wider value after shifting, or none at all:
// 0xD83D gives "3D" and -1 gives "FF". The mask also guarantees that the two digits and the
// terminator fit the buffer.
std::string Hex2(int value)
{
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFF);
    return buffer;
}

// "AT+STGR=<n>,<result>,<additional info>\r", the information left empty when none.
std::string ResultWithInfo(int command, int result, int hasInfo, int info)
{
    // The comma after the result stays even without information. Command 1 with result 0 gives
    // "AT+STGR=1,0," and with information 5 it gives "AT+STGR=1,0,05".
    std::string out = "AT+STGR=" + std::to_string(command) + "," + std::to_string(result) + ",";
    if (hasInfo)
        out += Hex2(info);
    return out + "\r";
}

} // namespace

// One encoding serves the whole text, since the marker "80" can stand only at its start. "Hi"
// becomes "4869", or "8000480069" when UCS2 is forced. An empty text gives an empty pair of
// quotes, or "80" between them when forced.
std::string CSTKCodec::EncodeText(const std::wstring& text, bool forceUcs2)
{
    std::string digits;
    bool ucs2 = forceUcs2;
    if (!ucs2) {
        for (wchar_t c : text) {
            // Only the default table is searched, so a character that GSM reaches through the
            // extension table, such as the euro sign, switches the text to UCS2.
            int index = gsm7::DefaultIndexOf(v_wSTKDefault7BitTable, static_cast<char32_t>(c));
            // The escape slot stands for no character of its own.
            if (index < 0 || index == gsm7::kEscape) {
                ucs2 = true;
                break;
            }
            digits += Hex2(index);
        }
    }
    if (ucs2) {
        // Assigning rather than appending drops the default-alphabet digits gathered before the
        // character that did not fit.
        digits = "80";
        for (wchar_t wc : text) {
            auto c = static_cast<char32_t>(wc);
            // A character above U+FFFF needs two 16-bit units. U+1F600 less 0x10000 is 0xF600; its
            // upper bits 0x3D give D83D, its lower ten bits 0x200 give DE00, and "D83DDE00" is
            // written.
            if (c > 0xFFFF) {
                c -= 0x10000;
                char32_t high = 0xD800 + (c >> 10);
                char32_t low = 0xDC00 + (c & 0x3FF);
                digits += Hex2(static_cast<int>(high >> 8)) + Hex2(static_cast<int>(high));
                digits += Hex2(static_cast<int>(low >> 8)) + Hex2(static_cast<int>(low));
            } else {
                digits += Hex2(static_cast<int>(c >> 8)) + Hex2(static_cast<int>(c));
            }
        }
    }
    return "\"" + digits + "\"";
}

// The text is replaced only once the digits have parsed, so a failed call leaves the caller's
// value as it was.
bool CSTKCodec::DecodeText(const std::string& hex, std::wstring& text)
{
    std::vector<uint8_t> bytes;
    if (!HexBytes(Trim(hex), bytes))
        return false;
    std::u32string decoded = gsm7::DecodeAlphaField(bytes.data(), bytes.size());
    text.assign(decoded.begin(), decoded.end());
    return true;
}

int CSTKCodec::GetProactiveCommandType(const std::string& answer, int& type)
{
    // Set before the first return, because the early returns also give 0 and the caller can
    // recognise failure only by this value.
    type = -1;
    std::size_t tag = answer.find(kTag);
    if (tag == std::string::npos)
        return 0;
    AtResultIter it(std::string_view(answer).substr(tag));
    int number = 0;
    if (!it.next(kTag) || !it.nextNumber(number))
        return 0;
    // Number 13 in the answer gives type 17, for example.
    for (const auto& row : v_ProactiveCommandTypeMap) {
        if (row.nModemCommand == number) {
            type = row.nType;
            break;
        }
    }
    return 0;
}

// As in the other decoders, the reads stop at the first failure, so a record may be partly filled
// when 1 is returned. The last three fields may be absent: an answer that ends after the text
// succeeds and leaves them at their defaults.
int CSTKCodec::DecodeDisplayTextReq(const std::string& answer, TSTKDisplayTextReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.flag(0, req.isHighPriority) && a.flag(1, req.isUserClear) &&
              a.text(2, req.strText) && a.flag(3, req.isImmediateResponse, false) &&
              a.flag(4, req.isIconSelfExplanatory, false) && a.number(5, req.nIconId, false);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeGetInkeyReq(const std::string& answer, TSTKGetInkeyReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.number(0, req.nFormat) && a.flag(1, req.isHelpInfo) && a.text(2, req.strText) &&
              a.flag(3, req.isIconSelfExplanatory, false) && a.number(4, req.nIconId, false);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeGetInputReq(const std::string& answer, TSTKGetInputReq& req)
{
    StgiAnswer a(answer);
    // The two lengths must be present but may be empty, which leaves them as they were. They are
    // not compared with each other here.
    bool ok = a.found() && a.number(0, req.nFormat) && a.flag(1, req.isHiddenInput) &&
              a.flag(2, req.isHelpInfo) && a.number(3, req.nMinLength) && a.number(4, req.nMaxLength) &&
              a.text(5, req.strText) && a.text(6, req.strDefaultText, false);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodePlayToneReq(const std::string& answer, TSTKPlayToneReq& req)
{
    StgiAnswer a(answer);
    // Only the tone is required; an answer such as "+STGI: 6,1" is complete.
    bool ok = a.found() && a.number(0, req.nTone) && a.number(1, req.nTimeUnit, false) &&
              a.number(2, req.nTimeInterval, false) && a.text(3, req.strText, false);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeSelectItemReq(const std::string& answer, TSTKSelectItemReq& req)
{
    StgiAnswer a(answer);
    if (!(a.found() && a.flag(0, req.isHelpInfo) && a.number(1, req.nDefaultItemId) && a.text(2, req.strTitle)))
        return 1;
    // Reached only when the title line has parsed, which also ensures the tag that ReadItems
    // relies on. Items are appended, so a record used before keeps its old ones; broken item lines
    // do not change the result.
    ReadItems(answer, req.lstItems);
    return 0;
}

int CSTKCodec::DecodeSetupMenuReq(const std::string& answer, TSTKSetupMenuReq& req)
{
    StgiAnswer a(answer);
    if (!(a.found() && a.flag(0, req.isHelpInfo) && a.flag(1, req.isRemoveMenu) && a.text(2, req.strTitle)))
        return 1;
    // A menu without item lines still returns 0 and adds nothing to the list.
    ReadItems(answer, req.lstItems);
    return 0;
}

int CSTKCodec::DecodeSetupCallReq(const std::string& answer, TSTKSetupCallReq& req)
{
    // Only the condition is read; the call set-up is not served.
    StgiAnswer a(answer);
    if (a.found())
        a.number(0, req.nCondition);
    // The result is 1 even when the condition was read, so it does not tell whether nCondition was
    // set.
    return 1;
}

int CSTKCodec::DecodeSetupEventListReq(const std::string& answer, TSTKSetupEventListReq& req)
{
    StgiAnswer a(answer);
    if (!a.found() || a.count() == 0)
        return 1;
    // Taken raw because these digits are byte codes; text() would turn them into characters. The
    // quotes are optional here, and 0405 gives the events 4 and 5 with or without them.
    std::string_view events = a.raw(0);
    if (events.size() >= 2 && events.front() == '"' && events.back() == '"')
        events = events.substr(1, events.size() - 2);
    std::vector<uint8_t> codes;
    if (!HexBytes(Trim(events), codes))
        return 1;
    for (uint8_t code : codes)
        req.lstEvents.push_back(code);
    return 0;
}

int CSTKCodec::DecodeSetupIdleModeTextReq(const std::string& answer, TSTKSetupIdleModeTextReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.text(0, req.strText) && a.flag(1, req.isIconSelfExplanatory, false) &&
              a.number(2, req.nIconId, false);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeSendDTMFReq(const std::string& answer, TSTKSendDTMFReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.text(0, req.strText) && a.text(1, req.strDtmf);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeSendUSSDReq(const std::string& answer, TSTKSendUSSDReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.text(0, req.strText) && a.text(1, req.strUssd) && a.number(2, req.nDcs, false);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeSendSSReq(const std::string& answer, TSTKSendSSReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.text(0, req.strText) && a.text(1, req.strSs);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeSendSMSReq(const std::string& answer, TSTKSendSMSReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.flag(0, req.isPackingRequired) && a.text(1, req.strText);
    return ok ? 0 : 1;
}

int CSTKCodec::DecodeRefreshReq(const std::string& answer, TSTKRefreshReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.number(0, req.nRefreshType);
    return ok ? 0 : 1;
}

// The tag alone decides the result; the record has no fields to fill.
int CSTKCodec::DecodeIdleScreenNotification(const std::string& answer, TSTKIdleScreenNotification&)
{
    return StgiAnswer(answer).found() ? 0 : 1;
}

int CSTKCodec::DecodeUserActivityNotification(const std::string& answer, TSTKUserActivityNotification&)
{
    return StgiAnswer(answer).found() ? 0 : 1;
}

int CSTKCodec::DecodeLanguageNotificationReq(const std::string& answer, TSTKLanguageNotificationReq& req)
{
    StgiAnswer a(answer);
    bool ok = a.found() && a.flag(0, req.isSpecificLanguage) && a.text(1, req.strLanguage, false);
    return ok ? 0 : 1;
}

// --- Responses and envelopes ------------------------------------------------------

int CSTKCodec::EncodeMenuSelectionEnvelope(const _TSTKMenuSelectionEnvelope& env, std::string& command)
{
    // An envelope goes out under command number 0. Item 3 gives "AT+STGR=0,3," and, when help is
    // both present and requested, "AT+STGR=0,3,1".
    command = "AT+STGR=0," + std::to_string(env.nItemId) + ",";
    if (env.isHelpRequestPresent && env.isHelpRequested)
        command += "1";
    command += "\r";
    return 0;
}

// The number sent is the modem's own, the first column of v_ProactiveCommandTypeMap: 1 here, not
// the type 33.
int CSTKCodec::EncodeDisplayTextResponse(const _TSTKDisplayTextCnf& cnf, std::string& command)
{
    command = ResultWithInfo(1, cnf.nResult, cnf.isAdditionalInfo, cnf.nAdditionalInfo);
    return 0;
}

// A yes answer with result 0 and no format set gives AT+STGR=2,0,,2,,"59", where 59 is the code of
// "Y". The format's comma is written even when its value is left out, so the text keeps its
// position.
int CSTKCodec::EncodeGetInkeyResponse(const _TSTKGetInkeyCnf& cnf, std::string& command)
{
    command = "AT+STGR=2," + std::to_string(cnf.nResult) + ",,2,";
    if (cnf.isFormatSet)
        command += std::to_string(cnf.nFormat);
    command += ",";
    // With isYesNo set, strKey is ignored.
    std::wstring key = cnf.isYesNo ? std::wstring(cnf.isYes ? L"Y" : L"N") : cnf.strKey;
    // nFormat has a default value, so it counts only when isFormatSet says it was given.
    command += EncodeText(key, cnf.isFormatSet && cnf.nFormat == STK_FORMAT_UCS2);
    command += "\r";
    return 0;
}

// The format picks the encoding but is not sent as a field. Input "12" with result 0 gives
// AT+STGR=3,0,,"3132".
int CSTKCodec::EncodeGetInputResponse(const _TSTKGetInputCnf& cnf, std::string& command)
{
    command = "AT+STGR=3," + std::to_string(cnf.nResult) + ",," +
              EncodeText(cnf.strInput, cnf.nFormat == STK_FORMAT_UCS2) + "\r";
    return 0;
}

int CSTKCodec::EncodePlayToneResponse(const TSTKPlayToneCnf& cnf, std::string& command)
{
    command = "AT+STGR=6," + std::to_string(cnf.nResult) + ",\r";
    return 0;
}

int CSTKCodec::EncodeSelectItemResponse(const _TSTKSelectItemCnf& cnf, std::string& command)
{
    command = "AT+STGR=11," + std::to_string(cnf.nResult) + ",,";
    // Without a selection the field stays empty; sending nItemId anyway would name item 0 by
    // default.
    if (cnf.isItemSelected)
        command += std::to_string(cnf.nItemId);
    command += "\r";
    return 0;
}

int CSTKCodec::EncodeSetupCallResponse(const _TSTKSetupCallCnf& cnf, std::string& command)
{
    command = ResultWithInfo(15, cnf.nResult, cnf.isAdditionalInfo, cnf.nAdditionalInfo);
    return 0;
}

int CSTKCodec::EncodeSetupIdleModeTextResponse(const TSTKSetupIdleModeTextCnf& cnf, std::string& command)
{
    command = "AT+STGR=18," + std::to_string(cnf.nResult) + ",\r";
    return 0;
}

int CSTKCodec::EncodeSendDTMFResponse(const _TSTKSendDTMFCnf& cnf, std::string& command)
{
    command = ResultWithInfo(23, cnf.nResult, cnf.isAdditionalInfo, cnf.nAdditionalInfo);
    return 0;
}

int CSTKCodec::EncodeLanguageNotificationResponse(const _TSTKLanguageNotificationCnf& cnf,
                                                   std::string& command)
{
    command = ResultWithInfo(24, cnf.nResult, cnf.isAdditionalInfo, cnf.nAdditionalInfo);
    return 0;
}

// The two event envelopes consist of the number alone, with no result field.
int CSTKCodec::EncodeIdleScreenAvailableEnvelope(std::string& command)
{
    command = "AT+STGR=256\r";
    return 0;
}

int CSTKCodec::EncodeUserActivityEnvelope(std::string& command)
{
    command = "AT+STGR=257\r";
    return 0;
}

// Returns 1 and leaves the command string untouched, so the caller must check the result before
// sending it.
int CSTKCodec::EncodeProvideLocalInfoResponse(const _TSTKProvideLocalInfoCnf&, std::string&)
{
    return 1;
}
