/*
 * Reads one language of an XML account-definition file into plain records. GetUSSDDataFromFile()
 * picks the LANGUAGE element and walks down through groups, items, inputs and buttons, one helper
 * for each level. A helper fills a record local to its caller, which appends it only on success,
 * so a fault inside a group discards that group and keeps those before it. Elements are looked up
 * as later siblings of the one read before, so their order in the file matters. Texts are copied
 * into the records, and nothing refers to the XML document after the return.
 */
#include "AccountDataReader.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "AtCommon.h"
#include "CNSLog.h"

using tinyxml2::XMLElement;

namespace {

constexpr const char kFunction[] = "GetUSSDDataFromFile";

// Prints which check failed and returns -1, so a caller can report and leave in one statement. The
// number identifies the check and is a fixed argument, not a position in this source.
int fault(int check)
{
    std::printf("data prase error:\nFunction:%s \nLine:%d\n", kFunction, check);
    return -1;
}

// Reports a problem that is skipped over; unlike fault() it returns nothing and the caller carries
// on.
void resume(int check)
{
    std::printf("data prase error resume:\nFunction:%s \nLine:%d\n", kFunction, check);
}

// As a C string-to-integer conversion reads it (no digits: 0), kept within int.
int toInt(const char* text)
{
    // strtol stops at the first character that is not a digit, so "12abc" gives 12. Where long is
    // wider than int, "3000000000" would not fit and becomes INT_MAX.
    long n = std::strtol(text, nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

// An element without text keeps the default.
void readNumber(const XMLElement* element, int& value)
{
    if (element == nullptr)
        return;
    const char* text = element->GetText();
    if (text != nullptr && *text != '\0')
        value = toInt(text);
}

// Finds the next later sibling with that name, passing over others in between; one that stands
// earlier is not found. Null in gives null out, so calls can be chained past an optional element.
const XMLElement* after(const XMLElement* element, const char* name)
{
    return element != nullptr ? element->NextSiblingElement(name) : nullptr;
}

// The element must not be null, so callers check it first. One without text gives the empty
// string, because GetText() then returns null.
std::u16string hexText(const XMLElement* element) { return UnicodeHex2WString(element->GetText()); }

int readInput(const XMLElement* input, _TAccountInputItem& out)
{
    const XMLElement* title = input->FirstChildElement("INPUT_TITLE_STRING");
    if (title == nullptr)
        return fault(285);
    const XMLElement* text = after(title, "INPUT_STRING");
    if (text == nullptr)
        return fault(291);
    const XMLElement* limitation = after(text, "INPUT_LIMITATION");
    if (limitation == nullptr)
        return fault(297);
    out.title = hexText(title);
    out.defaultText = hexText(text);
    out.limitation = ASCII2WString(limitation->GetText());
    // The length limits are optional. The minimum is looked for after the maximum, so an
    // INPUT_MINLEN without an INPUT_MAXLEN before it is ignored and minLen stays 0.
    const XMLElement* maxLen = after(limitation, "INPUT_MAXLEN");
    readNumber(maxLen, out.maxLen);
    if (maxLen != nullptr)
        readNumber(after(maxLen, "INPUT_MINLEN"), out.minLen);
    return 0;
}

int readButton(const XMLElement* button, _TAccountButtonItem& out)
{
    const XMLElement* name = button->FirstChildElement("BUTTON_NAME");
    if (name == nullptr)
        return fault(353);
    const XMLElement* code = after(name, "BUTTON_CODE");
    if (code == nullptr)
        return fault(359);
    out.name = hexText(name);
    out.code = ASCII2WString(code->GetText());
    return 0;
}

int readItem(const XMLElement* item, _TAccountUSSDItem& out)
{
    const XMLElement* name = item->FirstChildElement("ITEM_STRING");
    if (name == nullptr)
        return fault(227);
    out.name = hexText(name);
    readNumber(after(name, "ITEM_TYPE_FOR"), out.typeFor);
    // Searched from the name and not from ITEM_TYPE_FOR, which is optional and may be absent.
    const XMLElement* title = after(name, "TITLE_STRING");
    if (title == nullptr)
        return fault(249);
    out.title = hexText(title);
    const XMLElement* prompt = after(title, "PROMPT_STRING");
    if (prompt == nullptr)
        return fault(256);
    out.prompt = hexText(prompt);

    // An entry without inputs leaves out INPUT_SETTING altogether; if the element is there, it
    // must hold at least one INPUT.
    const XMLElement* inputSetting = after(prompt, "INPUT_SETTING");
    if (inputSetting != nullptr) {
        const XMLElement* input = inputSetting->FirstChildElement("INPUT");
        if (input == nullptr)
            return fault(267);
        for (; input != nullptr; input = input->NextSiblingElement("INPUT")) {
            _TAccountInputItem record;
            if (readInput(input, record) != 0)
                return -1;
            out.inputs.push_back(std::move(record));
        }
    }
    // The search continues from the last element found: INPUT_SETTING if present, otherwise the
    // prompt. Starting from a null inputSetting would make every entry without inputs fail.
    const XMLElement* buttonSetting = after(inputSetting != nullptr ? inputSetting : prompt, "BUTTON_SETTING");
    if (buttonSetting == nullptr)
        return fault(338);
    const XMLElement* button = buttonSetting->FirstChildElement("BUTTON");
    if (button == nullptr)
        return fault(342);
    for (; button != nullptr; button = button->NextSiblingElement("BUTTON")) {
        _TAccountButtonItem record;
        if (readButton(button, record) != 0)
            return -1;
        out.buttons.push_back(std::move(record));
    }
    return 0;
}

// Needs a name and at least one item. The first faulty item ends the group, and the -1 passes up
// through GetUSSDDataFromFile().
int readGroup(const XMLElement* group, _TAccountGroupItem& out)
{
    const XMLElement* name = group->FirstChildElement("GROUP_STRING");
    if (name == nullptr)
        return fault(191);
    out.name = hexText(name);
    readNumber(after(name, "GROUP_TYPE_FOR"), out.typeFor);
    const XMLElement* item = after(name, "ITEM");
    if (item == nullptr)
        return fault(211);
    for (; item != nullptr; item = item->NextSiblingElement("ITEM")) {
        _TAccountUSSDItem record;
        if (readItem(item, record) != 0)
            return -1;
        out.items.push_back(std::move(record));
    }
    return 0;
}

} // namespace

// Works on groups of four digits: "00410042" gives "AB", and "D83DDE00" gives two units that form
// one surrogate pair. Spaces or line breaks around the digits are not trimmed and make the text
// invalid.
std::u16string UnicodeHex2WString(const char* text)
{
    std::u16string out;
    if (text == nullptr)
        return out;
    std::string_view hex(text);
    if (hex.size() % 4 != 0)
        return out;
    out.reserve(hex.size() / 4);
    for (std::size_t i = 0; i < hex.size(); i += 4) {
        unsigned unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int v = AtHexValue(hex[i + k]);
            // One bad digit discards the units already converted as well, so the result is either
            // the whole text or nothing.
            if (v < 0)
                return {};
            // Each digit moves the earlier ones up by four bits: "20AC" runs through 0x2, 0x20 and
            // 0x20A to 0x20AC.
            unit = unit << 4 | static_cast<unsigned>(v);
        }
        out.push_back(static_cast<char16_t>(unit));
    }
    return out;
}

std::u16string ASCII2WString(const char* text)
{
    std::u16string out;
    if (text == nullptr)
        return out;
    // The step through unsigned char keeps bytes above 127 positive: 0xE9 becomes U+00E9, where a
    // signed char would be extended to 0xFFE9.
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

int GetUSSDDataFromFile(const char* path, _TAccountData& data, int languageId)
{
    if (path == nullptr)
        return 0;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path) != tinyxml2::XML_SUCCESS) {
        // Nothing to read is not a fault of the file's contents; still say why.
        std::printf("account definition file not read: %s (%s)\n", path, document.ErrorStr());
        CNSLOG(CNSLOG_ERROR, "account definition file not read: %s (%s)", path, document.ErrorStr());
        return 0;
    }
    const XMLElement* root = document.FirstChildElement("ROOT");
    if (root == nullptr)
        return 0;

    const XMLElement* first = root->FirstChildElement("LANGUAGE");
    if (first == nullptr)
        return fault(134);
    const XMLElement* language = nullptr;
    int chosenId = 0;
    // Takes the first LANGUAGE whose number matches, so a later duplicate is never reached.
    // Elements without a LANGUAGE_ID are reported and skipped, even when -1 asks for the first
    // language.
    for (const XMLElement* l = first; l != nullptr; l = l->NextSiblingElement("LANGUAGE")) {
        const char* id = l->Attribute("LANGUAGE_ID");
        if (id == nullptr) {
            resume(140);
            continue;
        }
        const int value = toInt(id);
        if (languageId == -1 || value == languageId) {
            language = l;
            chosenId = value;
            break;
        }
    }
    // Only a request for language 0 falls back to the first LANGUAGE. In a file with the numbers 5
    // and 7, asking for 0 reads 5, while asking for 3 returns 0 and leaves data untouched.
    if (language == nullptr) {
        if (languageId != 0)
            return 0;
        language = root->FirstChildElement("LANGUAGE");
        if (language == nullptr)
            return fault(158);
        const char* id = language->Attribute("LANGUAGE_ID");
        chosenId = id != nullptr ? toInt(id) : 0;
    }
    // Stores the number of the language really read, which after the fallback differs from the one
    // asked for. It is written before the checks below, so it stays set even if they fail.
    data.languageId = chosenId;

    const XMLElement* tip = language->FirstChildElement("TIP");
    if (tip == nullptr)
        return fault(173);
    data.tip = hexText(tip);

    const XMLElement* group = language->FirstChildElement("GROUP");
    if (group == nullptr)
        return fault(179);
    // With three groups and a fault in the second, data.groups gains the first, the third is never
    // read, and the result is -1.
    for (; group != nullptr; group = group->NextSiblingElement("GROUP")) {
        _TAccountGroupItem record;
        if (readGroup(group, record) != 0)
            return -1;
        data.groups.push_back(std::move(record));
    }
    return 0;
}
