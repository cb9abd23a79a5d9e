// Writes the operator-name list "PLMN" and the profile lists "PredefinedProfile"
// and "Predefined_LTEProfile" from serviceproviders.xml:
//   gen_apn_resources <serviceproviders.xml> <output folder>
// Each file is UTF-16 little-endian with a byte-order mark, lines separated by
// CR LF and fields by TAB. A profile line has eleven fields: name, MCC+MNC,
// dial number, user name, password, APN, authentication (0 none, 1 PAP, 2 CHAP),
// SPN, unused, DNS 1, DNS 2.
#include <QFile>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

struct Apn {
    QString value;
    QString usage;
    QString name;
    QString username;
    QString password;
    int auth = 0;
    // In document order; profileLine writes the first two.
    QStringList dns;
};

struct Provider {
    QString name;
    bool primary = false;
    // MCC and MNC joined, without duplicates, in document order.
    QStringList codes;
    QList<Apn> apns;
};

// Fields may not carry the separators.
QString field(const QString& text)
{
    QString t = text;
    for (QChar& c : t) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    // Also trims the ends and shrinks inner runs of white space to one space, so "A", TAB, two
    // spaces, "B" becomes "A B".
    return t.simplified();
}

// Both length limits are inclusive. Only ASCII digits pass, unlike QChar::isDigit, which takes
// other scripts' digits too.
bool allDigits(const QString& s, int minLength, int maxLength)
{
    if (s.size() < minLength || s.size() > maxLength)
        return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// An APN with no usage element, or one without a type, counts as an internet APN.
bool isInternet(const Apn& apn) { return apn.usage.isEmpty() || apn.usage == QLatin1String("internet"); }

// Expects the reader on the apn start tag and leaves it on the matching end tag. Each branch must
// consume its child element completely, by reading its text or skipping it; otherwise the loop
// would take the child's end tag for the end of the apn and stop early.
Apn readApn(QXmlStreamReader& xml)
{
    Apn apn;
    apn.value = xml.attributes().value(QLatin1String("value")).toString().trimmed();
    while (xml.readNextStartElement()) {
        auto n = xml.name();
        if (n == QLatin1String("usage")) {
            apn.usage = xml.attributes().value(QLatin1String("type")).toString();
            xml.skipCurrentElement();
        } else if (n == QLatin1String("name")) {
            QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
            QString text = xml.readElementText();
            // Takes the first name without a language tag; translated names are read past and
            // dropped.
            if (apn.name.isEmpty() && lang.isEmpty())
                apn.name = text;
        } else if (n == QLatin1String("username")) {
            apn.username = xml.readElementText();
        } else if (n == QLatin1String("password")) {
            apn.password = xml.readElementText();
        } else if (n == QLatin1String("authentication")) {
            QString method = xml.attributes().value(QLatin1String("method")).toString();
            // Any other method, like a missing authentication element, gives 0.
            apn.auth = method == QLatin1String("pap") ? 1 : method == QLatin1String("chap") ? 2 : 0;
            xml.skipCurrentElement();
        } else if (n == QLatin1String("dns")) {
            apn.dns.append(xml.readElementText().trimmed());
        } else {
            xml.skipCurrentElement();
        }
    }
    return apn;
}

void readGsm(QXmlStreamReader& xml, Provider& provider)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("network-id")) {
            QString mcc = xml.attributes().value(QLatin1String("mcc")).toString().trimmed();
            QString mnc = xml.attributes().value(QLatin1String("mnc")).toString().trimmed();
            // A malformed code is dropped on its own and the provider's other codes stay. MCC
            // "262" with MNC "01" gives "26201"; an MNC of "1" is refused.
            if (allDigits(mcc, 3, 3) && allDigits(mnc, 2, 3) && !provider.codes.contains(mcc + mnc))
                provider.codes.append(mcc + mnc);
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("apn")) {
            Apn apn = readApn(xml);
            // The value attribute is the APN itself, so an entry without it cannot make a profile.
            if (!apn.value.isEmpty())
                provider.apns.append(apn);
        } else {
            xml.skipCurrentElement();
        }
    }
}

Provider readProvider(QXmlStreamReader& xml)
{
    Provider provider;
    provider.primary = xml.attributes().value(QLatin1String("primary")) == QLatin1String("true");
    QString firstName;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("name")) {
            QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
            QString text = xml.readElementText().trimmed();
            // Remembers the first name in any language, used below when every name carries a
            // language tag.
            if (firstName.isEmpty())
                firstName = text;
            if (provider.name.isEmpty() && lang.isEmpty())
                provider.name = text;
        } else if (xml.name() == QLatin1String("gsm")) {
            readGsm(xml, provider);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (provider.name.isEmpty())
        provider.name = firstName;
    return provider;
}

bool readDatabase(const QString& path, QList<Provider>& providers)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return false;
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("serviceproviders")) {
        std::fprintf(stderr, "%s: not a service-provider database\n", qPrintable(path));
        return false;
    }
    // This loop ends both at the closing root tag and on a parse error, which is why hasError()
    // must be asked afterwards.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("country")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("provider")) {
                Provider p = readProvider(xml);
                // Every output line needs a code and an operator name, so a provider without a
                // valid GSM code is left out here.
                if (!p.codes.isEmpty() && !p.name.isEmpty())
                    providers.append(p);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s at line %lld\n", qPrintable(path), qPrintable(xml.errorString()),
                     static_cast<long long>(xml.lineNumber()));
        return false;
    }
    return true;
}

// Writes the lines with CR LF between them and none after the last. Characters outside the basic
// plane go out as their two surrogate units.
bool writeUtf16(const QString& path, const QStringList& lines)
{
    QString text = lines.join(QStringLiteral("\r\n"));
    // The byte-order mark, low byte first like the units below: "A" (0x0041) becomes 41 00.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        char16_t u = c.unicode();
        bytes.append(static_cast<char>(u & 0xFF));
        bytes.append(static_cast<char>(u >> 8));
    }
    // QSaveFile replaces the target at commit(), so a failed write leaves an earlier file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Builds one profile line. With nameTheApn, the APN's own name follows the provider's in brackets,
// as in "Operator (Web)", to tell several profiles of one provider apart.
QString profileLine(const Provider& provider, const Apn& apn, const QString& code, const QString& spn,
                    bool nameTheApn)
{
    QString name = provider.name;
    if (nameTheApn && !apn.name.trimmed().isEmpty())
        name += QStringLiteral(" (") + apn.name.trimmed() + QLatin1Char(')');
    // The position is the meaning: the empty ninth field must stay, or the DNS servers would
    // shift. value() gives an empty string when fewer than two servers are listed.
    QStringList f{
        field(name),
        code,
        QStringLiteral("*99#"),
        field(apn.username),
        field(apn.password),
        field(apn.value),
        QString::number(apn.auth),
        field(spn),
        QString(),
        field(apn.dns.value(0)),
        field(apn.dns.value(1)),
    };
    return f.join(QLatin1Char('\t'));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <serviceproviders.xml> <output folder>\n", argv[0]);
        return 2;
    }
    QList<Provider> providers;
    if (!readDatabase(QString::fromLocal8Bit(argv[1]), providers))
        return 1;

    // The operator of a code: its provider marked primary; else the one that lists the
    // most codes (a network operator usually has several, a virtual one rides on
    // one); else the first listed. The others carry their name as SPN.
    auto ranks = [&](int a, int b) {
        if (providers[a].primary != providers[b].primary)
            return providers[a].primary;
        // Strictly greater, so on a tie the provider found earlier keeps the code. With neither or
        // both marked primary, one with three codes takes a shared code from one with a single
        // code.
        return providers[a].codes.size() > providers[b].codes.size();
    };
    // Keeps the codes in order of first appearance, which QHash does not; both the operator list
    // and the LTE list follow it.
    QStringList codes;
    // Code to index in providers, which must not be reordered from here on.
    QHash<QString, int> owner;
    for (int i = 0; i < providers.size(); ++i) {
        for (const QString& code : providers[i].codes) {
            auto it = owner.find(code);
            if (it == owner.end()) {
                owner.insert(code, i);
                codes.append(code);
            } else if (ranks(i, it.value())) {
                // Only the owner changes; the code keeps its place in the list.
                it.value() = i;
            }
        }
    }

    QStringList plmn;
    for (const QString& code : codes)
        plmn.append(code + QLatin1Char('\t') + field(providers[owner.value(code)].name));

    QStringList profiles;
    for (int i = 0; i < providers.size(); ++i) {
        const Provider& p = providers[i];
        QList<Apn> internet;
        for (const Apn& apn : p.apns) {
            if (isInternet(apn))
                internet.append(apn);
        }
        // Every code is paired with every internet APN: two codes and three APNs give six lines,
        // each naming its APN. A provider without an internet APN gives none.
        for (const QString& code : p.codes) {
            // The SPN is decided per code, so a provider can own one of its codes and be a guest
            // on another.
            QString spn = owner.value(code) == i ? QString() : p.name;
            for (const Apn& apn : internet)
                profiles.append(profileLine(p, apn, code, spn, internet.size() > 1));
        }
    }

    // An LTE attach takes the operator's own internet APN: one profile per code.
    QStringList lte;
    for (const QString& code : codes) {
        const Provider& p = providers[owner.value(code)];
        for (const Apn& apn : p.apns) {
            if (isInternet(apn)) {
                lte.append(profileLine(p, apn, code, QString(), false));
                // The first internet APN in document order wins. A code whose owner has none gets
                // no LTE line, so this list can be shorter than the operator list.
                break;
            }
        }
    }

    QString out = QString::fromLocal8Bit(argv[2]);
    // Stops at the first file that fails; those already written stay in place. The output folder
    // must exist, since nothing here creates it.
    bool ok = writeUtf16(out + QStringLiteral("/PLMN"), plmn) &&
              writeUtf16(out + QStringLiteral("/PredefinedProfile"), profiles) &&
              writeUtf16(out + QStringLiteral("/Predefined_LTEProfile"), lte);
    if (ok)
        std::printf("%lld operators, %lld profiles, %lld LTE profiles\n", static_cast<long long>(plmn.size()),
                    static_cast<long long>(profiles.size()), static_cast<long long>(lte.size()));
    return ok ? 0 : 1;
}
