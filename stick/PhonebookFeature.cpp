/*
 * Serves the phonebook commands from whichever of two books is selected. Reading and writing first
 * ask whether the SIM can be used, and that question uses up one busy answer, so a command must
 * ask it just once. Places are keys from 1 upwards in a sorted map, and a missing key is a free
 * place. Names are held as UTF-16 and converted by CharsetFeature on the way in and out.
 */
#include "PhonebookFeature.h"

#include <algorithm>
#include <cstdlib>

#include "CharsetFeature.h"
#include "SimFeature.h"
#include "SystemFeature.h"

namespace stick {

namespace {

// A '+' counts only as the first character: "+49170" passes and "49+170" does not. An empty number
// passes as well.
bool dialChars(const std::string& number)
{
    for (std::size_t i = 0; i < number.size(); ++i) {
        char c = number[i];
        bool ok = (c >= '0' && c <= '9') || c == '*' || c == '#' || c == 'p' || c == 'P' || c == 'w' ||
                  c == 'W' || c == ',' || (c == '+' && i == 0);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

void PhonebookFeature::fill(Book& b)
{
    for (int at = 1; at <= b.total; ++at) {
        if (b.entries.count(at) != 0)
            continue;
        const std::string n = std::to_string(at);
        Entry e;
        // Pads the place to seven digits, so place 25 gets "01700000025". The min() stops the
        // unsigned subtraction from wrapping for longer numbers.
        e.number = "0170" + std::string(7 - std::min<std::size_t>(7, n.size()), '0') + n;
        std::string name = "Contact " + n;
        e.name.assign(name.begin(), name.end());
        b.entries[at] = e;
    }
}

// Concerns the "SM" book alone. The busy count is used up before the SIM state is looked at, so a
// locked SIM also answers busy first.
std::optional<std::string> PhonebookFeature::unavailable()
{
    if (selected != "SM" || m_fw == nullptr)
        return std::nullopt;
    if (busyAnswers > 0) {
        --busyAnswers;
        return std::string("SIM busy");
    }
    if (auto* sim = m_fw->find<SimFeature>())
        return sim->simError();
    return std::nullopt;
}

void PhonebookFeature::install(Firmware& fw)
{
    m_fw = &fw;
    fw.addCommand("+CPBS", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CPBS: (\"SM\",\"ME\")"});
        if (c.kind == AtCommand::Query) {
            if (auto error = unavailable())
                return Reply::cme(*error);
            Book& b = book(selected);
            return Reply::ok({"+CPBS: \"" + selected + "\"," + std::to_string(b.entries.size()) + "," +
                              std::to_string(b.total)});
        }
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        if (f.size() != 1 || (f[0] != "SM" && f[0] != "ME"))
            return Reply::cme("operation not supported");
        if (f[0] == "SM") {
            // Asks the SIM directly, because unavailable() judges the book selected so far and
            // would spend a busy answer. On an error the old selection stays.
            if (auto* sim = m_fw->find<SimFeature>(); sim != nullptr && sim->simError())
                return Reply::cme(*sim->simError());
        }
        selected = f[0];
        return Reply::ok();
    });
    fw.addCommand("+CPBR", [this](const AtCommand& c) { return cpbr(c); });
    fw.addCommand("+CPBW", [this](const AtCommand& c) { return cpbw(c); });
}

Reply PhonebookFeature::cpbr(const AtCommand& c)
{
    if (auto error = unavailable())
        return Reply::cme(*error);
    Book& b = book(selected);
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+CPBR: (1-" + std::to_string(b.total) + ")," + std::to_string(b.numberLength) +
                          "," + std::to_string(b.nameLength)});
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    int first = 0, last = 0;
    if (f.size() > 2 || !ParseNumber(f[0], first) || (f.size() == 2 && !ParseNumber(f[1], last)))
        return Reply::cme("incorrect parameters");
    // With one field a single place is read: "5" means 5 to 5.
    if (f.size() == 1)
        last = first;
    if (first < 1 || last > b.total || first > last)
        return Reply::cme("invalid index");
    auto* cs = m_fw->find<CharsetFeature>();
    std::vector<std::string> lines;
    // Starts at the first used place in the range and skips the gaps: with entries at 3 and 9,
    // reading 1 to 250 gives two lines.
    for (auto it = b.entries.lower_bound(first); it != b.entries.end() && it->first <= last; ++it) {
        const Entry& e = it->second;
        std::string name = cs != nullptr ? cs->encode(e.name) : std::string();
        lines.push_back("+CPBR: " + std::to_string(it->first) + ",\"" + e.number + "\"," +
                        std::to_string(e.type) + ",\"" + name + "\"");
    }
    // A valid range with nothing in it is an error, not an empty OK.
    if (lines.empty())
        return Reply::cme("not found");
    return Reply::ok(lines);
}

Reply PhonebookFeature::cpbw(const AtCommand& c)
{
    if (auto error = unavailable())
        return Reply::cme(*error);
    Book& b = book(selected);
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+CPBW: (1-" + std::to_string(b.total) + ")," + std::to_string(b.numberLength) +
                          ",(129,145)," + std::to_string(b.nameLength)});
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    int at = 0;
    // An empty index is allowed and leaves at as 0; the first free place is looked up once
    // everything else has been checked.
    if (!f[0].empty() && !ParseNumber(f[0], at))
        return Reply::cme("incorrect parameters");
    if (!f[0].empty() && (at < 1 || at > b.total))
        return Reply::cme("invalid index");
    // An index alone deletes the entry, and deleting a free place succeeds too.
    if (f.size() == 1) {
        if (f[0].empty())
            return Reply::cme("incorrect parameters");
        b.entries.erase(at);
        return Reply::ok();
    }
    if (f.size() > 4)
        return Reply::cme("incorrect parameters");

    // The new entry is built aside and stored at the very end, so a refused write leaves the old
    // one intact.
    Entry e;
    std::string number = f[1];
    if (!dialChars(number))
        return Reply::cme("invalid characters in dial string");
    bool international = !number.empty() && number[0] == '+';
    if (international)
        number.erase(0, 1);
    // Measured without the '+', so a number with 20 digits still fits the SIM when written in
    // international form.
    if (static_cast<int>(number.size()) > b.numberLength)
        return Reply::cme("dial string too long");
    int type = international ? 145 : 129;
    if (f.size() > 2 && !f[2].empty() && (!ParseNumber(f[2], type) || type > 255))
        return Reply::cme("incorrect parameters");
    e.number = number;
    // A leading '+' overrules the type given: "+49170" with 129 is stored as "49170" with 145,
    // otherwise the international mark would be lost.
    e.type = international ? 145 : type;
    // Without a name field the name stays empty, which also clears the name of an entry being
    // overwritten.
    if (f.size() > 3) {
        auto* cs = m_fw->find<CharsetFeature>();
        if (cs == nullptr || !cs->decode(f[3], e.name))
            return Reply::cme("invalid characters in text string");
        // Counts UTF-16 units, so a character outside the basic plane takes two of the 14 on the
        // SIM.
        if (static_cast<int>(e.name.size()) > b.nameLength)
            return Reply::cme("text string too long");
    }
    if (f[0].empty()) {
        // Stops at the first gap: with 1, 2 and 4 in use it picks 3. Ending at total + 1 means
        // that the book is full.
        for (at = 1; at <= b.total && b.entries.count(at) != 0; ++at) {
        }
        if (at > b.total)
            return Reply::cme("memory full");
    }
    b.entries[at] = e;
    return Reply::ok();
}

} // namespace stick
