#pragma once

#include <map>
#include <optional>
#include <string>

#include "Firmware.h"

namespace stick {

// The SIM phonebook ("SM") and the modem's own ("ME"): limits, used and
// total counts, reading ranges, writing and deleting entries, names in the
// TE character set.
class PhonebookFeature : public Feature {
public:
    struct Entry {
        std::string number; // as stored: without '+', the type says international
        int type = 129;
        std::u16string name;
    };
    struct Book {
        int total;
        int numberLength;
        int nameLength; // UTF-16 units
        std::map<int, Entry> entries;
    };

    void install(Firmware& firmware) override;
    void factoryReset() override { selected = "SM"; }

    Book& book(const std::string& name) { return name == "ME" ? me : sim; }
    // Fills every free place of the book with numbered contacts: a full SIM.
    static void fill(Book& book);

    // A busy SIM: while above 0, each phonebook command of the SIM answers
    // "+CME ERROR: SIM busy" and counts one down.
    int busyAnswers = 0;

    Book sim{250, 20, 14, {}};
    Book me{500, 40, 30, {}};
    std::string selected = "SM";

private:
    Reply cpbr(const AtCommand& c);
    Reply cpbw(const AtCommand& c);
    std::optional<std::string> unavailable();

    Firmware* m_fw = nullptr;
};

} // namespace stick
