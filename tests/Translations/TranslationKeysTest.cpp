/*
 * Checks that every text key used in the sources has a non-empty English translation. One helper
 * collects the quoted keys from main.cpp and the src and platform folders, the other collects the
 * ids with text from the English translation file. The test compares the two and names each
 * missing key with a file that uses it.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

const QString kRoot = QStringLiteral(NETDECK_SOURCE_DIR);

// Every "IDS_..." text literal of the system's sources, with the first file that uses it.
QMap<QString, QString> keysInSources()
{
    QMap<QString, QString> keys;
    // The quotes belong to the pattern, so a key counts only if it is the whole literal; one
    // embedded in a longer string is not found.
    const QRegularExpression literal(QStringLiteral("\"(IDS_[A-Z0-9_]+)\""));
    QStringList files{kRoot + QStringLiteral("/main.cpp")};
    for (const char* folder : {"src", "platform"}) {
        QDirIterator it(kRoot + QLatin1Char('/') + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // The value is the path relative to the root: the root and the slash after it are cut off.
        for (auto m = literal.globalMatch(text); m.hasNext();)
            keys.insert(m.next().captured(1), path.mid(kRoot.size() + 1));
    }
    return keys;
}

// The ids of the English source that carry a text.
QSet<QString> keysWithText()
{
    QSet<QString> keys;
    QFile file(kRoot + QStringLiteral("/resources/translations/netdeck_en.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The id is remembered until the translation element inside the same message is reached.
        // Reading that element moves the reader to its end tag, and a nested element there would
        // raise an error that the check after the loop reports.
        if (xml.name() == QLatin1String("message"))
            id = xml.attributes().value(QStringLiteral("id")).toString();
        else if (xml.name() == QLatin1String("translation") && !xml.readElementText().trimmed().isEmpty())
            keys.insert(id);
    }
    // A syntax error also ends the loop, and without this check a broken file would look like one
    // with few texts.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return keys;
}

TEST(Translations, EveryKeyTheSourcesUseHasAnEnglishText)
{
    const QMap<QString, QString> used = keysInSources();
    // With no keys found, the comparison would pass without testing anything.
    ASSERT_FALSE(used.isEmpty());
    const QSet<QString> texts = keysWithText();
    // Collected first and reported together, so one run names all the gaps.
    QStringList missing;
    for (auto it = used.constBegin(); it != used.constEnd(); ++it) {
        if (!texts.contains(it.key()))
            missing << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    }
    EXPECT_TRUE(missing.isEmpty()) << "shown as raw keys: " << qPrintable(missing.join(QStringLiteral(", ")));
}

} // namespace
