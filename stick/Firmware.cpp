/*
 * Turns the bytes a host writes into AT command lines, runs them and sends the framed answers to
 * the sink. Input collects characters until a carriage return; the line is then cut into commands,
 * each of which meets a pending fault or goes to the interpreter's own settings or a feature's
 * handler. The information lines of all commands on a line are gathered and sent with a single
 * final result. A reply that opens a prompt diverts the following input to its body handler until
 * Ctrl-Z or ESC. Echo, quiet, verbose and error mode are shared state that shapes the output and
 * that commands change as they run.
 */
#include "Firmware.h"

#include <algorithm>
#include <cctype>

#include "CharsetFeature.h"
#include "NetworkFeature.h"
#include "PhonebookFeature.h"
#include "SimFeature.h"
#include "SmsFeature.h"
#include "CallFeature.h"
#include "GpsFeature.h"
#include "StkFeature.h"
#include "SystemFeature.h"
#include "UssdFeature.h"

namespace stick {

namespace {

std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const std::map<std::string, int>& cmeNumbers()
{
    static const std::map<std::string, int> table = {
        {"phone failure", 0},
        {"operation not allowed", 3},
        {"operation not supported", 4},
        {"PH-SIM PIN required", 5},
        {"PH-FSIM PIN required", 6},
        {"PH-FSIM PUK required", 7},
        {"SIM not inserted", 10},
        {"SIM PIN required", 11},
        {"SIM PUK required", 12},
        {"SIM failure", 13},
        {"SIM busy", 14},
        {"SIM wrong", 15},
        {"incorrect password", 16},
        {"SIM PIN2 required", 17},
        {"SIM PUK2 required", 18},
        {"memory full", 20},
        {"invalid index", 21},
        {"not found", 22},
        {"memory failure", 23},
        {"text string too long", 24},
        {"invalid characters in text string", 25},
        {"dial string too long", 26},
        {"invalid characters in dial string", 27},
        {"no network service", 30},
        {"network timeout", 31},
        {"network not allowed - emergency calls only", 32},
        {"incorrect parameters", 50},
        {"network personalization PIN required", 40},
        {"network personalization PUK required", 41},
        {"network subset personalization PIN required", 42},
        {"network subset personalization PUK required", 43},
        {"service provider personalization PIN required", 44},
        {"service provider personalization PUK required", 45},
        {"corporate personalization PIN required", 46},
        {"corporate personalization PUK required", 47},
        {"unknown", 100},
    };
    return table;
}

constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;

} // namespace

int CmeNumber(const std::string& text)
{
    // A text missing from the table is reported as 100, the number of "unknown".
    auto it = cmeNumbers().find(text);
    return it == cmeNumbers().end() ? 100 : it->second;
}

Firmware::Firmware()
{
    // Each add stores the feature and then runs its install, so an install can find only itself
    // and the features added before it. If two features register the same command name, the later
    // one replaces the handler.
    add<SystemFeature>();
    add<SmsFeature>();
    add<CallFeature>();
    add<GpsFeature>();
    add<StkFeature>();
    // Feature models of the other command families are added here.
    add<CharsetFeature>();
    add<SimFeature>();
    add<NetworkFeature>();
    add<UssdFeature>();
    add<PhonebookFeature>();
}

Firmware::~Firmware() = default;

void Firmware::addCommand(const std::string& name, Handler handler)
{
    // Names are stored in upper case because the parser upper-cases the name it looks up; a
    // lower-case command thus reaches the same handler.
    m_handlers[upper(name)] = std::move(handler);
}

void Firmware::setFault(const std::string& command, Fault fault)
{
    m_faults[upper(command)] = std::move(fault);
}

void Firmware::clearFaults() { m_faults.clear(); }

void Firmware::setSplit(int chunkBytes, int gapMs)
{
    m_chunk = chunkBytes;
    m_gapMs = gapMs;
}

void Firmware::factoryReset()
{
    // Only the interpreter's settings and the features go back to their defaults. Faults,
    // splitting, compact framing, queued inside lines and the record of received lines stay as the
    // test set them up.
    m_echo = true;
    m_quiet = false;
    m_verbose = true;
    m_cmee = 0;
    for (auto& f : m_features)
        f->factoryReset();
}

void Firmware::output(const std::string& bytes, int delayMs, bool abortable)
{
    if (!m_sink || bytes.empty())
        return;
    if (m_chunk <= 0) {
        m_sink(bytes, delayMs, abortable);
        return;
    }
    // The first piece carries the answer's own delay and the later ones the gap. Ten bytes with a
    // chunk of 4, a delay of 100 and a gap of 20 go out as 4, 4 and 2 bytes with delays 100, 20
    // and 20.
    int delay = delayMs;
    for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(m_chunk)) {
        m_sink(bytes.substr(i, static_cast<std::size_t>(m_chunk)), delay, abortable);
        delay = m_gapMs;
    }
}

void Firmware::unsolicited(const std::string& line) { output("\r\n" + line + "\r\n", 0); }

void Firmware::unsolicitedInsideNextAnswer(const std::string& line, int afterLine, bool ownPairs)
{
    // The line stays queued until an answer is sent; the empty command name lets it match
    // whichever comes first.
    m_inside.push_back({line, afterLine, ownPairs, {}});
}

void Firmware::unsolicitedInsideAnswerTo(const std::string& command, const std::string& line, int afterLine,
                                         bool ownPairs)
{
    m_inside.push_back({line, afterLine, ownPairs, upper(command)});
}

void Firmware::flood(const std::string& line, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += "\r\n" + line + "\r\n";
    output(out, 0);
}

void Firmware::input(const std::string& bytes)
{
    // The state is tested anew for each character and kept in members. A command may therefore be
    // spread over several calls, and a command line and the body for its prompt may arrive in one.
    for (char c : bytes) {
        if (m_promptHandler) {
            if (c == kEsc) {
                // Leaving the prompt without sending.
                m_promptHandler = nullptr;
                m_promptBody.clear();
                output(m_verbose ? "\r\nOK\r\n" : "0\r", 0);
            } else if (c == kCtrlZ) {
                // The handler is taken out of the member before it runs, because its reply may
                // open another prompt. Clearing the member after sendReply would wipe that new
                // handler.
                auto handler = std::move(m_promptHandler);
                m_promptHandler = nullptr;
                std::string body = std::move(m_promptBody);
                m_promptBody.clear();
                if (m_echo)
                    output(std::string(1, c), 0);
                sendReply(handler(body), {});
            } else {
                if (m_echo)
                    output(std::string(1, c), 0);
                // Everything else belongs to the body, carriage returns and backspaces included.
                m_promptBody += c;
            }
            continue;
        }
        if (c == kEsc) {
            // ESC ends a running search and drops a half-typed line.
            if (m_dropper)
                m_dropper();
            m_line.clear();
            continue;
        }
        // Echo is written before the line runs, so it precedes the answer, and the line that turns
        // echo off is itself still echoed.
        if (m_echo)
            output(std::string(1, c), 0);
        if (c == '\r') {
            std::string line = std::move(m_line);
            m_line.clear();
            runLine(line);
        } else if (c == '\n') {
            // Line feeds between commands are ignored.
        } else if (c == 0x08) {
            if (!m_line.empty())
                m_line.pop_back();
        } else {
            m_line += c;
        }
    }
}

std::optional<Fault> Firmware::takeFault(const AtCommand& command)
{
    // A fault set for the exact command text wins over one set for the name alone. The raw text is
    // upper-cased to match the keys stored by setFault.
    for (const std::string& key : {upper(command.raw), command.name}) {
        auto it = m_faults.find(key);
        if (it == m_faults.end())
            continue;
        // While this count lasts, matching commands run normally. With after 2 and times 1, two
        // commands pass, the third is hit and the fault is then removed.
        if (it->second.after > 0) {
            --it->second.after;
            return std::nullopt;
        }
        // Copied first, since the entry may be erased before the return.
        Fault fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

std::vector<std::string> Firmware::receivedSince(std::size_t count) const
{
    // Translates a count over all lines into a position in the window. With 5000 received and 4096
    // kept, the window starts at 904, so a count of 4000 begins at position 3096 and returns 1000
    // lines. A count older than the window returns all that is left of it.
    const std::size_t first = m_receivedCount - m_received.size(); // the count before the window
    const std::size_t from = count > first ? count - first : 0;
    if (from >= m_received.size())
        return {};
    return {m_received.begin() + static_cast<std::ptrdiff_t>(from), m_received.end()};
}

void Firmware::runLine(const std::string& rawLine)
{
    // Leading blanks are allowed; "AT" in either case starts a command line.
    std::size_t start = rawLine.find_first_not_of(' ');
    if (start == std::string::npos)
        return;
    std::string line = rawLine.substr(start);
    if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(line[1])) != 'T')
        return; // not a command: a real modem ignores it
    // Recorded before the commands run, without the leading blanks but with the "AT". Lines
    // ignored above are not counted.
    m_received.push_back(line);
    ++m_receivedCount;
    if (m_received.size() > kReceivedWindow)
        m_received.pop_front();
    std::string body = line.substr(2);

    std::vector<std::string> lines;
    Reply last;
    parseAndRun(body, lines, last);
    sendReply(last, lines);
}

// Runs every command of one line; stops at the first that does not end in OK.
bool Firmware::parseAndRun(const std::string& body, std::vector<std::string>& lines, Reply& last)
{
    std::size_t i = 0;
    // A line with no commands, a bare "AT", keeps this value and is answered OK.
    last = Reply::ok();
    while (i < body.size()) {
        AtCommand command;
        char c = body[i];
        if (c == ';' || c == ' ') {
            ++i;
            continue;
        }
        if (c == '+' || c == '$' || c == '^' || c == '%') {
            // Extended command: name, then "=?", "?", "=args" or nothing, up to
            // a ';' outside double quotes.
            std::size_t end = i;
            // A semicolon inside quotes belongs to the argument and does not end the command.
            bool quoted = false;
            while (end < body.size() && (quoted || body[end] != ';')) {
                if (body[end] == '"')
                    quoted = !quoted;
                ++end;
            }
            std::string text = body.substr(i, end - i);
            i = end;
            std::size_t n = 1;
            while (n < text.size() && (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '_'))
                ++n;
            command.name = upper(text.substr(0, n));
            command.raw = text;
            std::string tail = text.substr(n);
            if (tail == "=?")
                command.kind = AtCommand::Test;
            else if (tail == "?")
                command.kind = AtCommand::Query;
            else if (!tail.empty() && tail[0] == '=') {
                command.kind = AtCommand::Set;
                command.args = tail.substr(1);
            } else if (tail.empty())
                command.kind = AtCommand::Exec;
            else {
                last = Reply::err();
                return false;
            }
        } else if (c == 'D' || c == 'd') {
            // Dial: the dial string runs to the end of the line (V.250); a
            // closing ';' makes it a voice call.
            command.name = "D";
            command.args = body.substr(i + 1);
            command.kind = command.args.empty() ? AtCommand::Exec : AtCommand::Set;
            command.raw = body.substr(i);
            // Consumes the whole line, so in "D123;" the semicolon stays in the arguments and is
            // not taken as a separator.
            i = body.size();
        } else {
            // Basic command: a letter (or '&' and a letter) and an optional number.
            std::size_t n = 1;
            if (c == '&' && i + 1 < body.size())
                n = 2;
            command.name = upper(body.substr(i, n));
            std::size_t argStart = i + n;
            std::size_t argEnd = argStart;
            while (argEnd < body.size() && std::isdigit(static_cast<unsigned char>(body[argEnd])))
                ++argEnd;
            // Only digits are taken, so basic commands may follow one another directly: "E0V1"
            // gives E with "0" and then V with "1".
            command.args = body.substr(argStart, argEnd - argStart);
            if (argEnd < body.size() && body[argEnd] == '?' ) {
                command.kind = AtCommand::Query;
                ++argEnd;
            } else {
                command.kind = command.args.empty() ? AtCommand::Exec : AtCommand::Set;
            }
            command.raw = body.substr(i, argEnd - i);
            i = argEnd;
        }

        if (auto fault = takeFault(command)) {
            switch (fault->kind) {
            case Fault::NoAnswer:
                last = Reply::ok();
                // Suppresses the final result only; lines gathered from earlier commands on the
                // line are still sent.
                last.final = Reply::Nothing;
                return false;
            case Fault::Error:
                last = Reply::err();
                return false;
            case Fault::CmeError:
                last = Reply::cme(fault->text);
                return false;
            case Fault::CmsError:
                last = Reply::cms(std::atoi(fault->text.c_str()));
                return false;
            case Fault::Garbage:
                last = Reply::ok();
                last.final = Reply::Nothing;
                output(fault->text, 0);
                return false;
            case Fault::Ok:
                // The text goes out at once and unframed, ahead of the lines already gathered; the
                // remaining commands are not run.
                output(fault->text, 0);
                last = Reply::ok();
                return false;
            case Fault::Delay: {
                Reply r = dispatch(command);
                lines.insert(lines.end(), r.lines.begin(), r.lines.end());
                r.lines.clear();
                // The command really runs, and the fault's delay is added to the one its handler
                // asked for.
                r.delayMs += fault->delayMs;
                last = r;
                if (r.final != Reply::Ok)
                    return false;
                continue;
            }
            }
        }

        Reply r = dispatch(command);
        lines.insert(lines.end(), r.lines.begin(), r.lines.end());
        // The lines now live in the shared list; left in the reply, sendReply would print them
        // twice. For "AT+CMEE=1;+CMEE?" the list ends up holding "+CMEE: 1", followed by one OK.
        r.lines.clear();
        last = r;
        if (r.final != Reply::Ok)
            return false;
    }
    return true;
}

Reply Firmware::dispatch(const AtCommand& command)
{
    const std::string& name = command.name;
    // Remembered for sendReply, which uses it to pick the lines queued for a particular command.
    // It still holds when the body of a prompt is answered.
    m_lastCommand = name;
    if (name == "E") {
        m_echo = command.args != "0";
        return Reply::ok();
    }
    if (name == "Q") {
        m_quiet = command.args == "1";
        return Reply::ok();
    }
    if (name == "V") {
        // The answer is framed after this returns, so "ATV0" already gets the numeric result "0".
        m_verbose = command.args != "0";
        return Reply::ok();
    }
    if (name == "&F" || name == "Z") {
        factoryReset();
        return Reply::ok();
    }
    if (name == "+CMEE") {
        if (command.kind == AtCommand::Query)
            return Reply::ok({"+CMEE: " + std::to_string(m_cmee)});
        if (command.kind == AtCommand::Test)
            return Reply::ok({"+CMEE: (0-2)"});
        if (command.kind == AtCommand::Set && (command.args == "0" || command.args == "1" ||
                                               command.args == "2")) {
            m_cmee = command.args[0] - '0';
            return Reply::ok();
        }
        return Reply::err();
    }
    auto it = m_handlers.find(name);
    if (it == m_handlers.end())
        return Reply::err();
    return it->second(command);
}

std::string Firmware::finalText(const Reply& reply) const
{
    switch (reply.final) {
    case Reply::Ok:
        return m_verbose ? "OK" : "0";
    case Reply::Error:
        return m_verbose ? "ERROR" : "4";
    case Reply::CmeError:
        // The verbose text and its number appear only when +CMEE asked for them; in mode 0 the
        // failure looks like a plain error. CMS errors do not depend on that setting.
        if (m_cmee == 2)
            return "+CME ERROR: " + reply.error;
        if (m_cmee == 1)
            return "+CME ERROR: " + std::to_string(CmeNumber(reply.error));
        return m_verbose ? "ERROR" : "4";
    case Reply::CmsError:
        return "+CMS ERROR: " + reply.error;
    case Reply::NoCarrier:
        return m_verbose ? "NO CARRIER" : "3";
    case Reply::Busy:
        return m_verbose ? "BUSY" : "7";
    case Reply::NoAnswer:
        return m_verbose ? "NO ANSWER" : "8";
    case Reply::NoDialtone:
        return m_verbose ? "NO DIALTONE" : "6";
    default:
        return {};
    }
}

void Firmware::sendReply(const Reply& reply, const std::vector<std::string>& extraLines)
{
    std::vector<std::string> lines;
    // Lines from a command line come first, then those still in the reply, which is where a
    // prompt's body handler leaves its own.
    for (const auto* group : {&extraLines, &reply.lines}) {
        for (const auto& line : *group) {
            if (!m_compact) {
                lines.push_back(line);
                continue;
            }
            // One information response of several lines (a message list):
            // in compact framing its lines count one by one.
            std::size_t pos = 0;
            while (true) {
                std::size_t end = line.find("\r\n", pos);
                lines.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
                if (end == std::string::npos)
                    break;
                pos = end + 2;
            }
        }
    }

    std::vector<Inside> inside;
    for (auto it = m_inside.begin(); it != m_inside.end();) {
        if (it->command.empty() || it->command == m_lastCommand) {
            inside.push_back(std::move(*it));
            it = m_inside.erase(it);
        } else {
            ++it;
        }
    }
    // Lines put inside the answer go after the given number of its lines.
    std::vector<std::string> all;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        for (const auto& u : inside) {
            std::size_t at = u.after < 0 ? 0 : static_cast<std::size_t>(u.after);
            // With two lines, a position of 1 falls between them and a position of 5 goes to the
            // end. An answer without lines still carries the queued ones, ahead of its final
            // result.
            if (at == i || (i == lines.size() && at > i))
                all.push_back(m_compact && u.ownPairs ? "\r\n" + u.line + "\r\n" : u.line);
        }
        if (i < lines.size())
            all.push_back(lines[i]);
    }

    std::string out;
    const char* crlf = m_verbose ? "\r\n" : "";
    // Two lines a and b share the break between them here, while the other branch puts a full pair
    // around each and so leaves an empty line between them.
    if (m_compact && !all.empty()) {
        out += "\r\n";
        for (const auto& line : all)
            out += line + "\r\n";
    } else {
        for (const auto& line : all)
            out += "\r\n" + line + "\r\n";
    }
    if (reply.final == Reply::Prompt) {
        m_promptHandler = reply.onBody;
        m_promptBody.clear();
        // The prompt replaces the final result, which comes only with the answer to the body.
        out += "\r\n> ";
    } else if (reply.final != Reply::Nothing && !m_quiet) {
        std::string text = finalText(reply);
        if (m_verbose)
            out += std::string(crlf) + text + crlf;
        else
            out += text + "\r";
    }
    output(out, reply.delayMs, reply.abortable);
    // The delays are added so that these lines come after the answer. Quiet mode does not hold
    // them back.
    for (const auto& line : reply.after)
        output("\r\n" + line + "\r\n", reply.delayMs + reply.afterDelayMs, reply.abortable);
}

} // namespace stick
