// Renders the help text (a heading per "# " or "## " line, "- " list items,
// paragraphs separated by blank lines) into the PDF given as the second argument.

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextStream>

#include <cstdio>

// Turns a plain text into a PDF in three stages: read the input as UTF-8, build a rich text
// document in memory line by line, then print that document to an A4 writer. One cursor does the
// building and stays at the end of the document, so output order is input order. The exit code is
// 2 for a wrong argument count and 1 when the input cannot be opened or no file stands at the
// output path afterwards.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_help <help text> <output pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "gen_help: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextStream text(&in);
    text.setEncoding(QStringConverter::Utf8);

    QTextDocument document;
    QFont base(QStringLiteral("DejaVu Sans"), 11);
    document.setDefaultFont(base);
    QTextCursor cursor(&document);
    QTextBlockFormat paragraph;
    paragraph.setBottomMargin(6);
    QTextCharFormat body;
    body.setFont(base);
    bool first = true;
    QTextList* list = nullptr;
    // A new document already holds one empty block. The first call therefore formats that block
    // instead of inserting another, which would leave a blank paragraph at the top.
    auto block = [&](const QTextBlockFormat& format, const QTextCharFormat& chars) {
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.setCharFormat(chars);
        first = false;
    };
    while (!text.atEnd()) {
        const QString line = text.readLine();
        // A blank line adds nothing to the document; it only ends the current list, so a later "-
        // " line starts a new one.
        if (line.trimmed().isEmpty()) {
            list = nullptr;
            continue;
        }
        if (line.startsWith(QLatin1String("#"))) {
            const bool top = !line.startsWith(QLatin1String("##"));
            QTextBlockFormat heading;
            heading.setTopMargin(top ? 0 : 12);
            heading.setBottomMargin(6);
            QTextCharFormat chars;
            QFont font = base;
            font.setPointSize(top ? 20 : 14);
            font.setBold(true);
            chars.setFont(font);
            block(heading, chars);
            // For "## Setup" the space is at 2, so the text starts at 3. With no space, indexOf
            // gives -1 and the whole line is kept, marks included.
            cursor.insertText(line.mid(line.indexOf(QLatin1Char(' ')) + 1));
            list = nullptr;
        } else if (line.startsWith(QLatin1String("- "))) {
            block(paragraph, body);
            if (list == nullptr) {
                QTextListFormat format;
                format.setStyle(QTextListFormat::ListDisc);
                list = cursor.createList(format);
            } else {
                // insertBlock with the plain paragraph format makes a block outside the list, so
                // it has to be added by hand.
                list->add(cursor.block());
            }
            cursor.insertText(line.mid(2));
        } else {
            block(paragraph, body);
            cursor.insertText(line);
            list = nullptr;
        }
    }

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Help"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    document.print(&writer);
    return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
