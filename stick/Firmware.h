#pragma once

// The simulated stick's firmware: an AT command interpreter with V.250
// framing (echo, CR LF around lines, final result codes, the ">" prompt,
// ESC), a table of command handlers contributed by feature models, and the
// fault injection tests need.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace stick {

struct AtCommand {
    enum Kind { Exec, Query, Test, Set };
    std::string name; // upper case, e.g. "+CGMI", "E", "&F"
    Kind kind = Exec;
    std::string args; // for Set (and a digit for basic commands)
    std::string raw;  // the command as sent, without "AT" and "\r"
};

struct Reply {
    // NoCarrier, Busy, NoAnswer and NoDialtone: the call results of V.250.
    enum Final { Ok, Error, CmeError, CmsError, Nothing, Prompt, NoCarrier, Busy, NoAnswer, NoDialtone };
    std::vector<std::string> lines;
    Final final = Ok;
    std::string error; // verbose CME text, or the CMS number as text
    int delayMs = 0;   // the answer comes this much later
    bool abortable = false; // ESC or a new character drops a delayed answer
    // Unsolicited lines that follow the final result, afterDelayMs later
    // (a network's answer to a request the modem has already acknowledged).
    std::vector<std::string> after;
    int afterDelayMs = 0;
    // For Prompt: called with the text typed after the prompt (up to Ctrl-Z).
    std::function<Reply(const std::string& body)> onBody;

    static Reply ok(std::vector<std::string> lines = {})
    {
        Reply r;
        r.lines = std::move(lines);
        return r;
    }
    static Reply err()
    {
        Reply r;
        r.final = Error;
        return r;
    }
    static Reply cme(std::string text)
    {
        Reply r;
        r.final = CmeError;
        r.error = std::move(text);
        return r;
    }
    static Reply cms(int code)
    {
        Reply r;
        r.final = CmsError;
        r.error = std::to_string(code);
        return r;
    }
    static Reply result(Final final)
    {
        Reply r;
        r.final = final;
        return r;
    }
    static Reply prompt(std::function<Reply(const std::string&)> onBody)
    {
        Reply r;
        r.final = Prompt;
        r.onBody = std::move(onBody);
        return r;
    }
};

using Handler = std::function<Reply(const AtCommand&)>;

class Firmware;

// A part of the modem's state and the commands that serve it.
class Feature {
public:
    virtual ~Feature() = default;
    virtual void install(Firmware& firmware) = 0;
    // AT&F / AT+CFUN=1,1: back to the power-on state of this feature.
    virtual void factoryReset() {}
};

// A fault the next matching command(s) meet.
struct Fault {
    // Ok: the text (if any) and then "OK", without running the command.
    enum Kind { NoAnswer, Delay, Error, CmeError, CmsError, Garbage, Ok };
    Kind kind = NoAnswer;
    int delayMs = 0;  // Delay: how late the normal answer comes
    std::string text; // CME text, CMS number, or the garbage bytes
    int times = -1;   // how many commands it hits; -1: until cleared
    int after = 0;    // how many matching commands pass untouched first
};

class Firmware {
public:
    // Output to the host: bytes, and the delay before they may be sent.
    // An abortable piece is dropped by dropAbortable() while still waiting.
    using Sink = std::function<void(const std::string& bytes, int delayMs, bool abortable)>;
    using Dropper = std::function<bool()>; // true when something was dropped

    Firmware();
    ~Firmware();

    void setSink(Sink sink) { m_sink = std::move(sink); }
    void setDropper(Dropper dropper) { m_dropper = std::move(dropper); }

    // Bytes written by the host.
    void input(const std::string& bytes);

    // Sends an unsolicited result line now (framed by CR LF pairs).
    void unsolicited(const std::string& line);
    // Puts an unsolicited line inside the next answer, after its first line
    // (afterLine: after that many of the answer's lines; past the last: after all).
    // In compact framing a line put inside is framed like the answer's own
    // lines, or with ownPairs by CR LF pairs of its own.
    void unsolicitedInsideNextAnswer(const std::string& line, int afterLine = 1, bool ownPairs = false);
    // The same, inside the next answer to the named command ("+CMGL").
    void unsolicitedInsideAnswerTo(const std::string& command, const std::string& line, int afterLine,
                                   bool ownPairs = false);
    // Sends the same unsolicited line times times in one burst.
    void flood(const std::string& line, int times);
    // V.250 framing of information text: the lines of an answer, and lines
    // put inside it, separated by a single CR LF instead of each framed by
    // its own pairs.
    void setCompactFraming(bool compact) { m_compact = compact; }

    void addCommand(const std::string& name, Handler handler);

    template <class T, class... Args> T& add(Args&&... args)
    {
        auto feature = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *feature;
        m_features.push_back(std::move(feature));
        ref.install(*this);
        return ref;
    }
    template <class T> T* find()
    {
        for (auto& f : m_features) {
            if (auto* t = dynamic_cast<T*>(f.get()))
                return t;
        }
        return nullptr;
    }
    template <class T> T& feature()
    {
        T* t = find<T>();
        if (t == nullptr)
            throw std::bad_cast();
        return *t;
    }

    // Faults, matched by command name ("+CGSN") or by the raw text ("+ECM=0,?").
    void setFault(const std::string& command, Fault fault);
    void clearFaults();

    // Answers are written in pieces of chunkBytes, gapMs apart (0: whole).
    void setSplit(int chunkBytes, int gapMs);

    // Settings of the interpreter.
    bool echo() const { return m_echo; }
    int cmee() const { return m_cmee; }
    void factoryReset();

    // The command lines received, for tests: the last kReceivedWindow of them,
    // so a stick left running all day does not keep every command it was sent.
    static constexpr std::size_t kReceivedWindow = 4096;
    const std::deque<std::string>& received() const { return m_received; }
    // How many were received in all, and those after the first count of them
    // (as far as the window still holds them).
    std::size_t receivedCount() const { return m_receivedCount; }
    std::vector<std::string> receivedSince(std::size_t count) const;

private:
    void runLine(const std::string& line);
    bool parseAndRun(const std::string& body, std::vector<std::string>& lines, Reply& last);
    Reply dispatch(const AtCommand& command);
    void sendReply(const Reply& reply, const std::vector<std::string>& extraLines);
    std::string finalText(const Reply& reply) const;
    void output(const std::string& bytes, int delayMs, bool abortable = false);
    std::optional<Fault> takeFault(const AtCommand& command);

    Sink m_sink;
    Dropper m_dropper;
    std::vector<std::unique_ptr<Feature>> m_features;
    std::map<std::string, Handler> m_handlers;
    std::map<std::string, Fault> m_faults;

    std::string m_line;
    bool m_echo = true;
    bool m_quiet = false;
    bool m_verbose = true;
    int m_cmee = 0;

    // Waiting for the body of a prompt.
    std::function<Reply(const std::string&)> m_promptHandler;
    std::string m_promptBody;

    struct Inside {
        std::string line;
        int after; // after how many of the answer's lines
        bool ownPairs;
        std::string command; // empty: any
    };
    std::vector<Inside> m_inside;
    std::string m_lastCommand; // name of the last command run
    bool m_compact = false;
    int m_chunk = 0;
    int m_gapMs = 0;
    std::deque<std::string> m_received;
    std::size_t m_receivedCount = 0;
};

// Numeric +CME ERROR codes of 3GPP TS 27.007 for the verbose texts.
int CmeNumber(const std::string& text);

} // namespace stick
