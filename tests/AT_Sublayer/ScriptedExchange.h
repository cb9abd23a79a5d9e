#pragma once

// A scripted command-exchange hook: a table of command -> answer that the AT
// layer's utilities talk to instead of a modem, recording every command sent.

#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "AtCommon.h"

struct ScriptedReply {
    std::string answer; // what the modem sends (echo included, if wanted)
    int result = 0;     // the host's result: 0, 1, 2 (time-out) or 30 (cancelled)
};

struct SentCommand {
    std::string command;
    std::string prefix; // empty when none was given
    int timeoutMs;
    std::list<std::string> finalResults;
};

class ScriptedExchange {
public:
    ScriptedExchange() { s_current = this; }
    ~ScriptedExchange() { s_current = nullptr; }
    ScriptedExchange(const ScriptedExchange&) = delete;
    ScriptedExchange& operator=(const ScriptedExchange&) = delete;

    // Every later send of command gets this reply.
    void on(const std::string& command, const std::string& answer, int result = 0)
    {
        m_fixed[command] = {answer, result};
    }
    // Replies used once each, in order, before the fixed reply.
    void onceThen(const std::string& command, const std::string& answer, int result = 0)
    {
        m_queued[command].push_back({answer, result});
    }
    // Commands without a reply get this one (default: a time-out).
    void otherwise(const std::string& answer, int result) { m_default = {answer, result}; }

    const std::vector<SentCommand>& sent() const { return m_sent; }
    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const auto& s : m_sent)
            out.push_back(s.command);
        return out;
    }
    void clearSent() { m_sent.clear(); }

    static ExecATCallback hook() { return &ScriptedExchange::Exec; }

private:
    static int Exec(const char* command, const char* prefix, int timeoutMs,
                    std::list<std::string>& finals, std::string& answer)
    {
        ScriptedExchange* self = s_current;
        if (self == nullptr)
            return 1;
        self->m_sent.push_back({command, prefix ? prefix : "", timeoutMs, finals});
        ScriptedReply reply = self->m_default;
        auto q = self->m_queued.find(command);
        if (q != self->m_queued.end() && !q->second.empty()) {
            reply = q->second.front();
            q->second.pop_front();
        } else {
            auto f = self->m_fixed.find(command);
            if (f != self->m_fixed.end())
                reply = f->second;
        }
        if (reply.result == 0)
            answer = reply.answer;
        return reply.result;
    }

    static inline ScriptedExchange* s_current = nullptr;
    std::map<std::string, ScriptedReply> m_fixed;
    std::map<std::string, std::deque<ScriptedReply>> m_queued;
    ScriptedReply m_default{"", 2};
    std::vector<SentCommand> m_sent;
};

// Frames info lines and a final result as a modem in V1 mode would.
inline std::string Framed(std::initializer_list<std::string> lines, const std::string& final = "OK")
{
    std::string out;
    for (const auto& l : lines)
        out += "\r\n" + l + "\r\n";
    out += "\r\n" + final + "\r\n";
    return out;
}
