#include "SMSTextCounter.h"

#include "CStringUtility.h"

namespace {
struct Measure {
    int remaining = 0;
    int parts = 0;
    int used = 0;
    int capacity = 0;
};

Measure measure(const QString& text, qsizetype length)
{
    Measure m;
    GetMessageInfo(reinterpret_cast<const uint16_t*>(text.utf16()), int(length), m.remaining, m.parts, m.used,
                   m.capacity);
    return m;
}

// GetMessageInfo reads the units up to its terminator: measure a real prefix.
Measure measurePrefix(const QString& text, qsizetype length)
{
    const QString prefix = text.left(length);
    return measure(prefix, prefix.size());
}
} // namespace

SMSTextCount CountSMSText(const QString& text)
{
    SMSTextCount count;
    count.text = text;
    Measure m = measure(text, text.size());
    if (m.remaining < 0) {
        // Whether a prefix fits only turns from yes to no as it grows, so the
        // longest one that fits is found by halving.
        qsizetype fits = 0;
        qsizetype fails = text.size();
        while (fails - fits > 1) {
            const qsizetype mid = fits + (fails - fits) / 2;
            if (measurePrefix(text, mid).remaining >= 0)
                fits = mid;
            else
                fails = mid;
        }
        if (fits > 0 && QChar::isHighSurrogate(text.at(fits - 1).unicode()))
            --fits;
        count.text = text.left(fits);
        count.cut = true;
        m = measure(count.text, count.text.size());
    }
    count.used = m.used;
    count.capacity = m.capacity;
    count.parts = m.used == 0 ? 1 : m.parts;
    return count;
}
