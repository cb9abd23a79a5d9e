#pragma once

#include <string>
#include <vector>

// The records of one account-definition file, one language of it. Texts are
// UTF-16, one code unit per element, so a character outside the basic plane
// stays a surrogate pair.

struct _TAccountInputItem {
    std::u16string title;       // label of the field
    std::u16string limitation;  // the characters the field accepts; empty: any
    std::u16string defaultText; // initial text of the field
    int minLen = 0;
    int maxLen = 255;
};

struct _TAccountButtonItem {
    std::u16string name; // the button's title
    std::u16string code; // the USSD string; each "N" stands for an input's text
};

struct _TAccountUSSDItem {
    int typeFor = 0;
    std::u16string name;   // the menu row
    std::u16string title;  // heading of the entry's page
    std::u16string prompt; // explanation on the entry's page
    std::vector<_TAccountInputItem> inputs;
    std::vector<_TAccountButtonItem> buttons;
};

struct _TAccountGroupItem {
    int typeFor = 0; // the paid type the group is meant for; 0: every type
    std::u16string name;
    std::vector<_TAccountUSSDItem> items;
};

struct _TAccountData {
    int languageId = 0;
    std::u16string tip; // tool tip of the Account tab
    std::vector<_TAccountGroupItem> groups;
};

// Reads one language of the file into data: groups are appended, languageId
// and tip overwritten. languageId -1 asks for the file's first language.
// 0 when read, and also when nothing could be read (no file, not XML, no
// "ROOT", no such language); -1 when a required element is missing, with
// what was complete before the fault kept.
int GetUSSDDataFromFile(const char* path, _TAccountData& data, int languageId);

// Four hexadecimal digits per UTF-16 unit, most significant first. Missing,
// a length that is not a multiple of 4, or a character that is not a
// hexadecimal digit: the empty text.
std::u16string UnicodeHex2WString(const char* text);
// Each byte one character; missing: the empty text.
std::u16string ASCII2WString(const char* text);
