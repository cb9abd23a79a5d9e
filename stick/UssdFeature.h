#pragma once

#include <map>
#include <string>
#include <vector>

#include "Firmware.h"

namespace stick {

// USSD: result presentation, requests answered by the network a little
// after the OK with an unsolicited "+CUSD:", menus that keep a dialogue
// open (status 1), and cancelling.
class UssdFeature : public Feature {
public:
    struct Answer {
        int status;          // 0 done, 1 further input wanted, 2 terminated, 4 not supported
        std::u16string text; // empty: no string in the report
        int dcs;             // 15 default alphabet, 72 UCS-2
        std::string next;    // menu that takes the reply when status is 1
    };
    struct Menu {
        std::map<std::string, Answer> choices;
        Answer otherwise;
    };

    void install(Firmware& firmware) override;
    void factoryReset() override { presentation = 0; }

    int presentation = 0;
    bool sessionOpen() const { return !m_menu.empty(); }
    // The requests as the network received them.
    std::vector<std::u16string> requests;
    int answerDelayMs = 150;

    // The prepaid account: "*100#" tells the balance, "*123*<voucher>#" and
    // "*104*<voucher>#" top it up with an unused voucher, and
    // "*136*<number>*<whole euros>#" sends credit to another number.
    int balanceCents = 1234;
    std::map<std::string, int> vouchers = {{"12345678901234", 1000}, {"98765432109876", 2500}};
    std::vector<std::pair<std::string, int>> transfers; // number, cents

    // Service codes and the menus of the dialogue. In the customer-care menu
    // the agent never answers: the network ends the dialogue with a time-out.
    std::map<std::string, Answer> services = {
        {"*101#", {1, u"1 Balance\n2 Data packages\n0 Exit", 15, "main"}},
        {"*111#", {1, u"Customer care\n1 Opening hours\n2 Speak to an agent", 15, "care"}},
        {"*102#", {0, u"\u0411\u0430\u043b\u0430\u043d\u0441: 100 \u20bd", 72, ""}},
    };
    std::map<std::string, Menu> menus = {
        {"main",
         {{{"1", {0, u"Balance: 12.34 EUR", 15, ""}},
           {"2", {1, u"1 Day pass 1 GB\n2 Week pass 5 GB", 15, "data"}},
           {"0", {2, u"", 15, ""}}},
          {1, u"Invalid choice\n1 Balance\n2 Data packages\n0 Exit", 15, "main"}}},
        {"data",
         {{{"1", {0, u"Day pass booked.", 15, ""}}, {"2", {0, u"Week pass booked.", 15, ""}}},
          {2, u"", 15, ""}}},
        {"care",
         {{{"1", {0, u"We are open every day from 8 to 20.", 15, ""}}, {"2", {5, u"", 15, ""}}},
          {1, u"Invalid choice\n1 Opening hours\n2 Speak to an agent", 15, "care"}}},
    };

private:
    Reply request(const std::string& text, int dcs);
    // The account's own codes; false for any other text.
    bool accountService(const std::string& text, Answer& answer);
    std::string reportLine(const Answer& answer) const;

    Firmware* m_fw = nullptr;
    std::string m_menu; // open dialogue, empty when none
};

} // namespace stick
