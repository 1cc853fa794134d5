// Faults that must lose nothing: writes that fail part-way (a file size limit, a read-only folder,
// a folder in the target's place) and input files that are broken, binary, huge or unreadable.
#include "core/document/feeddocument.h"
#include "core/document/media.h"
#include "core/locale/keyedtexts.h"
#include "core/output/feedcheck.h"
#include "core/output/preview.h"
#include "core/output/rsswriter.h"
#include "core/project/projectreader.h"
#include "core/project/projectwriter.h"
#include "core/startup/startup.h"
#include "core/text/markupreader.h"
#include "core/text/printable.h"
#include "core/text/textfiles.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Feedsmith;
using namespace Qt::StringLiterals;

namespace {

const QString RootText = u"Mein Feed"_s;
const QString NewEntryText = u"Neuer Eintrag"_s;

KeyedTexts languageTexts()
{
    KeyedTexts texts;
    texts.insert(u"rootkey"_s, RootText);
    texts.insert(u"newentry"_s, NewEntryText);
    return texts;
}

QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// A fixed moment for the RSS files written here.
QDateTime moment()
{
    return QDateTime(QDate(2026, 12, 6), QTime(19, 41, 29));
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives a path back its owner's permissions when the test ends, however it ends.
class PermissionsBack
{
public:
    explicit PermissionsBack(QString path)
        : m_path(std::move(path))
    { }
    ~PermissionsBack() { QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

private:
    QString m_path;
};

// Every byte value once, in order.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// Binary bytes that leave the reader's state alone: every byte value but the line break (CR) and
// the three characters that move the reader between tags ("<", ">", "/").
QByteArray inertBinaryLine()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '<' && b != '>' && b != '/')
            bytes += char(b);
    }
    return bytes;
}

// A document whose project file and RSS file are each far larger than any limit set below.
void fillLargeDocument(FeedDocument &document)
{
    NewDocument(document);
    document.channel.title = u"Kanal"_s;
    document.channel.link = u"https://example.org/"_s;
    document.channel.description = QString(100000, u'd');
    RSSentry entry;
    entry.title = u"Eintrag"_s;
    entry.link = u"https://example.org/1"_s;
    entry.content = u"<p>"_s + QString(20000, u'x') + u"</p>"_s;
    entry.createdate = QDateTime(QDate(2026, 12, 6), QTime(9, 0));
    document.entries.append(entry);
}

// Writes the large document as a project or as an RSS file.
bool writeLarge(const QString &writer, const QString &path, const QString &programFolder, QString *error)
{
    FeedDocument document;
    fillLargeDocument(document);
    if (writer == "project"_L1)
        return WriteProjectFile(document, path, programFolder, error);
    return WriteRssFile(document, path, programFolder, moment(), error);
}

// The bytes writeLarge puts into a file when nothing stops it.
QByteArray largeBytes(const QString &writer, const QString &programFolder)
{
    FeedDocument document;
    fillLargeDocument(document);
    const QString styleBlock = BuildStyleBlock(programFolder);
    if (writer == "project"_L1)
        return BuildProjectFile(document, styleBlock);
    return BuildRssFile(document, styleBlock, moment());
}

// How a child process ended.
struct ChildOutcome
{
    bool exited = false; // ended by _exit, not by a signal
    int exitCode = -1;
    int signal = 0;
    QString error; // the error text the child's writer gave
};

// Runs a write in a child process whose file size limit is `limit` bytes, with SIGXFSZ ignored so
// that a write past the limit fails instead of ending the process. The child's exit code is 0
// when the write reported success, 1 when it reported failure, 3 when the limit could not be set.
ChildOutcome writeInChildWithFileSizeLimit(rlim_t limit, const std::function<bool(QString *)> &write)
{
    ChildOutcome outcome;
    int channel[2];
    if (pipe(channel) != 0)
        return outcome;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(channel[0]);
        close(channel[1]);
        return outcome;
    }
    if (pid == 0) {
        close(channel[0]);
        alarm(60); // a write that hangs ends the child with SIGALRM
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered{};
        if (getrlimit(RLIMIT_FSIZE, &lowered) != 0)
            _exit(3);
        lowered.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &lowered) != 0)
            _exit(3);
        QString error;
        const bool ok = write(&error);
        const QByteArray text = error.toUtf8();
        qsizetype sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::write(channel[1], text.constData() + sent, size_t(text.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        close(channel[1]);
        _exit(ok ? 0 : 1);
    }
    close(channel[1]);
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.error = QString::fromUtf8(text);
    return outcome;
}

using FeedsmithTest::Run;

Run runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return FeedsmithTest::runProgram(program, arguments, workingFolder, u"1796000000"_s);
}

// Exactly one line: one line feed, at the end.
bool isOneLine(const QByteArray &text)
{
    return text.endsWith('\n') && text.count('\n') == 1 && text.trimmed().size() > 0;
}

// The keys and texts of a table as "key=text", sorted (keys as the table folds them).
QStringList pairs(const KeyedTexts &table)
{
    QStringList out;
    for (const QString &key : table.keys())
        out << key + u'=' + table.value(key);
    out.sort();
    return out;
}

QStringList captionsOf(const QList<CaptionLine> &captions)
{
    QStringList out;
    for (const CaptionLine &line : captions)
        out << line.group + u':' + line.key + u'=' + line.text;
    return out;
}

// Control and non-ASCII characters made visible, for failure messages.
QByteArray shown(const QString &text)
{
    return text.left(200).toUtf8().toPercentEncoding(" <>,&#[]:;/\"=!{}");
}

const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
const QByteArray LanguageHead = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<strings>\r\n";

QByteArray group(const QByteArray &type, const QByteArray &lines)
{
    return "<group type=\"" + type + "\">\r\n" + lines + "</group>\r\n";
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Writes that fail part-way
    void writeStoppedByFileSizeLimit_data();
    void writeStoppedByFileSizeLimit();
    void writeIntoReadOnlyFolder_data();
    void writeIntoReadOnlyFolder();
    void cliTellsTheUserAndKeepsTheFile_data();
    void cliTellsTheUserAndKeepsTheFile();

    // Bad input
    void binaryFileGivesOneRowPerLine();
    void badProjectInput_data();
    void badProjectInput();
    void projectThatCannotBeOpened_data();
    void projectThatCannotBeOpened();
    void hundredMegabyteLine_data();
    void hundredMegabyteLine();
    void cliWithTooManyEntryGroups_data();
    void cliWithTooManyEntryGroups();
    void languageFileFaults_data();
    void languageFileFaults();
    void styleSheetFaultsKeepEntryBodies_data();
    void styleSheetFaultsKeepEntryBodies();
    void previewWithTemplateFaults_data();
    void previewWithTemplateFaults();

    // Files that publishing may send
    void publishingSendsOnlyFilesOfTheProject_data();
    void publishingSendsOnlyFilesOfTheProject();
    void enclosuresAreCopiedIntoTheMediaFolder();

private:
    QTemporaryDir m_programDir;
    QString programFolder() const { return m_programDir.path(); }
};

void TestFaults::initTestCase()
{
    QVERIFY(m_programDir.isValid());
    QVERIFY(FeedsmithTest::writeBytes(programFolder() + u"/styles.css"_s, "p { margin: 0; }\r\n"));
    QVERIFY(QFileInfo(FeedsmithTest::cliPath()).isExecutable());
}

// ---------------------------------------------------------------------------------------------
// Writes that fail part-way

void TestFaults::writeStoppedByFileSizeLimit_data()
{
    QTest::addColumn<QString>("writer"); // "project" or "rss"
    QTest::addColumn<int>("previousSize"); // bytes of the file already there
    QTest::addColumn<int>("limit"); // the child's file size limit in bytes
    QTest::addColumn<bool>("writeGoesThrough");

    for (const QString &writer : {u"project"_s, u"rss"_s}) {
        const QByteArray w = writer.toLatin1();
        QTest::addRow("%s: limit below the size of the previous, larger file", w.constData())
                << writer << 65536 << 4096 << false;
        QTest::addRow("%s: limit of zero bytes", w.constData()) << writer << 65536 << 0 << false;
        QTest::addRow("%s: limit between the previous file's size and the new one's", w.constData())
                << writer << 2048 << 8192 << false;
        QTest::addRow("%s: limit one byte below the new file's size", w.constData())
                << writer << 65536 << -1 << false; // -1: the new size less one
        // The same child with a limit that does not stop the write: the file is replaced.
        QTest::addRow("%s: limit above the new file's size, the write goes through", w.constData())
                << writer << 65536 << 4 * 1024 * 1024 << true;
    }
}

void TestFaults::writeStoppedByFileSizeLimit()
{
    QFETCH(QString, writer);
    QFETCH(int, previousSize);
    QFETCH(int, limit);
    QFETCH(bool, writeGoesThrough);

    const QByteArray fresh = largeBytes(writer, programFolder());
    QVERIFY(fresh.size() > 100000);
    if (limit < 0)
        limit = int(fresh.size()) - 1;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = writer == "project"_L1 ? u"feed.rsx"_s : u"feed.xml"_s;
    const QString path = dir.filePath(name);
    QByteArray previous;
    while (previous.size() < previousSize)
        previous += "<!-- previous file, line " + QByteArray::number(previous.size()) + " -->\r\n";
    previous.truncate(previousSize);
    QVERIFY(FeedsmithTest::writeBytes(path, previous));

    const QString folder = programFolder();
    const ChildOutcome outcome = writeInChildWithFileSizeLimit(
            rlim_t(limit), [&](QString *error) { return writeLarge(writer, path, folder, error); });

    QVERIFY2(outcome.exited, qPrintable(u"the child ended by signal %1"_s.arg(outcome.signal)));
    QVERIFY2(outcome.exitCode != 3, "the file size limit could not be set");
    QCOMPARE(listing(dir.path()), QStringList{name}); // no temporary file left behind
    if (writeGoesThrough) {
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.error));
        QCOMPARE(FeedsmithTest::readBytes(path), fresh);
        return;
    }
    const QByteArray after = FeedsmithTest::readBytes(path);
    QVERIFY2(outcome.exitCode == 1,
             qPrintable(u"the writer reported success; the file now holds %1 bytes"_s.arg(after.size())));
    QVERIFY2(outcome.error.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.error));
    QVERIFY2(after == previous,
             qPrintable(u"the previous file now holds %1 bytes, not %2"_s.arg(after.size()).arg(previous.size())));
}

void TestFaults::writeIntoReadOnlyFolder_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("project into a read-only folder") << u"project"_s;
    QTest::newRow("RSS file into a read-only folder") << u"rss"_s;
}

void TestFaults::writeIntoReadOnlyFolder()
{
    QFETCH(QString, writer);
    if (runningAsRoot())
        QSKIP("root writes into read-only folders");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"locked"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
    const QString path = folder + u"/feed.file"_s;
    const QByteArray previous = "<previous/>\r\n";
    QVERIFY(FeedsmithTest::writeBytes(path, previous));
    const PermissionsBack back(folder);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    QString error;
    QVERIFY(!writeLarge(writer, path, programFolder(), &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QCOMPARE(FeedsmithTest::readBytes(path), previous);
    QCOMPARE(listing(folder), QStringList{u"feed.file"_s});
}

void TestFaults::cliTellsTheUserAndKeepsTheFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault"); // "limit", "read-only" or "folder"

    for (const QString &command : {u"resave"_s, u"rss"_s}) {
        const QByteArray c = command.toLatin1();
        QTest::addRow("%s over a larger file, stopped by the file size limit", c.constData()) << command << u"limit"_s;
        QTest::addRow("%s into a read-only folder", c.constData()) << command << u"read-only"_s;
        QTest::addRow("%s onto a folder", c.constData()) << command << u"folder"_s;
    }
}

void TestFaults::cliTellsTheUserAndKeepsTheFile()
{
    QFETCH(QString, command);
    QFETCH(QString, fault);
    if (fault == "read-only"_L1 && runningAsRoot())
        QSKIP("root writes into read-only folders");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
    const QString project = dir.filePath(u"in/large.rsx"_s);
    QVERIFY(FeedsmithTest::writeBytes(project, largeBytes(u"project"_s, FeedsmithTest::binDir())));
    const QString outFolder = dir.filePath(u"out"_s);
    const QString target = outFolder + u"/target.file"_s;
    const QByteArray previous = QByteArray(65536, 'p');
    if (fault == "folder"_L1) {
        QVERIFY(QDir(outFolder).mkdir(u"target.file"_s));
        QVERIFY(FeedsmithTest::writeBytes(target + u"/inside.txt"_s, previous));
    } else {
        QVERIFY(FeedsmithTest::writeBytes(target, previous));
    }
    const PermissionsBack back(outFolder);
    if (fault == "read-only"_L1)
        QVERIFY(QFile::setPermissions(outFolder, QFile::ReadOwner | QFile::ExeOwner));

    Run run;
    if (fault == "limit"_L1) {
        // Eight blocks of the shell's unit (512 or 1024 bytes): far below the old and the new file.
        run = runProgram(
                u"/bin/sh"_s,
                {u"-c"_s, u"ulimit -f 8 && exec \"$0\" \"$@\""_s, FeedsmithTest::cliPath(), command, project, target},
                dir.path());
    } else {
        run = runProgram(FeedsmithTest::cliPath(), {command, project, target}, dir.path());
    }
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 1, run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(QDir::toNativeSeparators(target)), run.err.constData());
    QCOMPARE(listing(outFolder), QStringList{u"target.file"_s});
    if (fault == "folder"_L1) {
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(listing(target), QStringList{u"inside.txt"_s});
        QCOMPARE(FeedsmithTest::readBytes(target + u"/inside.txt"_s), previous);
    } else {
        QCOMPARE(FeedsmithTest::readBytes(target), previous);
    }
}

// ---------------------------------------------------------------------------------------------
// Bad input

// A file of every byte value: CR (13) ends the first line; in the second, the blank (32) ends the
// name, "/" (47) ends the start tag and opens the end tag, which takes every character up to ">"
// (62) but "<"; nothing after it is kept.
void TestFaults::binaryFileGivesOneRowPerLine()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u"binary.xml"_s), everyByte()));
    const MarkupTable table = ReadMarkupFile(dir.path() + u'/', u"binary"_s);
    QVERIFY(table.fileOpened());
    QCOMPARE(table.lineCount(), qsizetype(2));
    QCOMPARE(table.lastRowIndex(), qsizetype(2000));

    QString firstName;
    for (int c = 0; c < 13; ++c) {
        if (c != '\t')
            firstName += QChar(c);
    }
    QCOMPARE(shown(table.row(0).name), shown(firstName));
    QVERIFY(table.row(0).value.isEmpty());
    QVERIFY(table.row(0).closing.isEmpty());
    QVERIFY(table.row(0).attributes.isEmpty());

    QString secondName;
    for (int c = 14; c < 32; ++c)
        secondName += QChar(c);
    QCOMPARE(shown(table.row(1).name), shown(secondName));
    QCOMPARE(table.row(1).attributes, u"!\"#$%&'()*+,-."_s);
    QCOMPARE(table.row(1).value, QString());
    QCOMPARE(table.row(1).closing, u"0123456789:;="_s);
    QVERIFY(table.row(2).isEmpty());
}

void TestFaults::badProjectInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("channelTitle");
    QTest::addColumn<QStringList>("entryTitles");
    QTest::addColumn<QStringList>("entryLinks");

    const QByteArray junk = inertBinaryLine();
    QTest::newRow("binary file of every byte value") << everyByte() << QString() << QStringList() << QStringList();
    QTest::newRow("binary lines around a settings block and an entry group") << junk + "\r\n<settings>\r\n" + junk
                    + "\r\n\t<title>Kanal</title>\r\n</settings>\r\n" + junk + "\r\n<entries>\r\n" + junk
                    + "\r\n\t<entry>\r\n" + junk + "\r\n\t\t<title>Eins</title>\r\n\t\t<link>l1</link>\r\n" + junk
                    + "\r\n\t</entry>\r\n</entries>\r\n"
                    + junk << u"Kanal"_s << QStringList{u"Eins"_s} << QStringList{u"l1"_s};
    QTest::newRow("NUL bytes inside values") << Declaration
                    + "<settings>\r\n\t<title>Ka\0nal</title>\r\n</settings>\r\n<entries>\r\n\t<entry>\r\n"
                      "\t\t<title>x\0y</title>\r\n\t\t<link>l\0</link>\r\n\t</entry>\r\n</entries>\r\n"_ba
                                             << u"Ka\0nal"_s << QStringList{u"x\0y"_s} << QStringList{u"l\0"_s};
    QTest::newRow("NUL bytes inside element names match no name") << Declaration
                    + "<settings>\r\n\t<ti\0tle>X</ti\0tle>\r\n</settings>\r\n<entries>\r\n\t<en\0try>\r\n"
                      "\t\t<title>Y</title>\r\n\t</en\0try>\r\n</entries>\r\n"_ba
                                                                  << QString() << QStringList() << QStringList();
    QTest::newRow("a megabyte of NUL bytes")
            << QByteArray(1 << 20, '\0') << QString() << QStringList() << QStringList();
    // An entry start inside an unfinished group starts a new record: the unfinished one is lost.
    QTest::newRow("entry group without its end before the next group")
            << Declaration
                    + "<entries>\r\n\t<entry>\r\n\t\t<title>Erster</title>\r\n\t\t<link>l1</link>\r\n"
                      "\t<entry>\r\n\t\t<title>Zweiter</title>\r\n\t</entry>\r\n</entries>\r\n"
            << QString() << QStringList{u"Zweiter"_s} << QStringList{QString()};
    // A file cut off inside a group keeps what the group holds.
    QTest::newRow("entry group without its end at the end of the file")
            << Declaration
                    + "<entries>\r\n\t<entry>\r\n\t\t<title>A</title>\r\n\t</entry>\r\n\t<entry>\r\n"
                      "\t\t<title>B</title>\r\n\t\t<link>lb</link>"
            << QString() << QStringList{u"A"_s, u"B"_s} << QStringList{QString(), u"lb"_s};
}

void TestFaults::badProjectInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, channelTitle);
    QFETCH(QStringList, entryTitles);
    QFETCH(QStringList, entryLinks);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"bad.rsx"_s);
    QVERIFY(FeedsmithTest::writeBytes(path, bytes));

    FeedDocument doc;
    const ProjectReadResult result = ReadProjectFile(doc, path, programFolder(), languageTexts(), german());
    QVERIFY(result.fileOpened);
    QCOMPARE(result.entriesRead, int(entryTitles.size()));
    QCOMPARE(result.entriesLeftOut, 0);
    QCOMPARE(shown(doc.channel.title), shown(channelTitle));
    ChannelSettings others = doc.channel;
    others.title.clear();
    QVERIFY(others == ChannelSettings{}); // every other field keeps the new document's value
    QVERIFY(doc.ftp == FtpSettings{});
    QCOMPARE(doc.entryCount(), int(entryTitles.size()));
    for (int i = 1; i <= doc.entryCount(); ++i) {
        QCOMPARE(shown(doc.entries.at(i).title), shown(entryTitles.at(i - 1)));
        QCOMPARE(shown(doc.entries.at(i).link), shown(entryLinks.at(i - 1)));
    }
    QCOMPARE(doc.tree.childCount(u"root"_s), int(entryTitles.size()));
    QCOMPARE(doc.tree.caption(u"root"_s), channelTitle.isEmpty() ? RootText : channelTitle);
    QCOMPARE(doc.projectPath, path);
    QCOMPARE(FeedsmithTest::readBytes(path), bytes); // reading changes nothing
}

void TestFaults::projectThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("project file without read permission") << u"unreadable"_s;
    QTest::newRow("project path is a folder") << u"folder"_s;
}

void TestFaults::projectThatCannotBeOpened()
{
    QFETCH(QString, fault);
    if (fault == "unreadable"_L1 && runningAsRoot())
        QSKIP("root reads files without read permission");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"locked.rsx"_s);
    const QByteArray bytes = Declaration + "<settings>\r\n\t<title>Kanal</title>\r\n</settings>\r\n";
    if (fault == "folder"_L1) {
        QVERIFY(QDir(dir.path()).mkdir(u"locked.rsx"_s));
    } else {
        QVERIFY(FeedsmithTest::writeBytes(path, bytes));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    const PermissionsBack back(path);

    // The reader never fails towards its caller: the table is simply empty.
    const MarkupTable table = ReadMarkupFile(dir.path() + u'/', u"locked.rsx"_s);
    QVERIFY(!table.fileOpened());
    QCOMPARE(table.lineCount(), qsizetype(0));
    QVERIFY(table.row(0).isEmpty());

    // The document that was open before is gone; the new one is empty, with its defaults.
    FeedDocument doc;
    doc.channel.title = u"Vorher"_s;
    doc.entries.append(RSSentry{u"alt"_s, {}, {}});
    const ProjectReadResult result = ReadProjectFile(doc, path, programFolder(), languageTexts(), german());
    QVERIFY(!result.fileOpened);
    QCOMPARE(result.entriesRead, 0);
    QVERIFY(doc.channel == ChannelSettings{});
    QCOMPARE(doc.entryCount(), 0);
    QCOMPARE(doc.tree.caption(u"root"_s), RootText);
    QCOMPARE(doc.projectPath, path);
}

void TestFaults::hundredMegabyteLine_data()
{
    QTest::addColumn<QByteArray>("head"); // written before the long line
    QTest::addColumn<bool>("isChannelTitle"); // the long line is the channel title's value

    QTest::newRow("title of 63 MB without its end tag inside settings") << QByteArray("<settings>\r\n<title>") << true;
    QTest::newRow("63 MB of text without markup") << QByteArray() << false;
}

void TestFaults::hundredMegabyteLine()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, isChannelTitle);
    // A megabyte short of the longest line a project may have.
    constexpr qsizetype Size = MaxProjectLineBytes - (1 << 20);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"long.rsx"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(head) == head.size());
        const QByteArray piece(1 << 20, 'a');
        for (qsizetype written = 0; written < Size; written += piece.size())
            QVERIFY(file.write(piece) == piece.size());
    }
    QCOMPARE(QFileInfo(path).size(), head.size() + Size);

    QElapsedTimer timer;
    timer.start();
    {
        FeedDocument doc;
        const ProjectReadResult result = ReadProjectFile(doc, path, programFolder(), languageTexts(), german());
        QVERIFY(result.fileOpened);
        QCOMPARE(result.entriesRead, 0);
        QCOMPARE(doc.entryCount(), 0);
        if (isChannelTitle) {
            // The value runs to the end of the line, its last character included.
            QCOMPARE(doc.channel.title.size(), Size);
            QVERIFY(doc.channel.title.startsWith(u"aaaa"_s));
            QVERIFY(doc.channel.title.endsWith(u"aaaa"_s));
            QCOMPARE(doc.channel.title.count(u'a'), Size);
            QCOMPARE(doc.tree.caption(u"root"_s).size(), Size);
        } else {
            QVERIFY(doc.channel == ChannelSettings{});
            QCOMPARE(doc.tree.caption(u"root"_s), RootText);
        }
    }
    const qint64 elapsed = timer.elapsed();
    QFile::remove(path);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    qInfo("read in %lld ms; largest resident size so far %ld MB", elapsed, usage.ru_maxrss / 1024);
    QVERIFY2(elapsed < 60000, "reading one long line took over a minute");
}

void TestFaults::cliWithTooManyEntryGroups_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("RSS file of 40000 entry groups") << u"rss"_s << QStringList();
    QTest::newRow("resave of 40000 entry groups with --allow-loss") << u"resave"_s << QStringList{u"--allow-loss"_s};
    QTest::newRow("resave of 40000 entry groups refuses to lose them") << u"resave"_s << QStringList();
}

void TestFaults::cliWithTooManyEntryGroups()
{
    QFETCH(QString, command);
    constexpr int Groups = 40000;
    constexpr int Limit = 32767;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray file = Declaration
            + "<settings>\r\n\t<title>Viele</title>\r\n\t<number>3</number>\r\n</settings>\r\n"
              "<entries>\r\n";
    for (int i = 1; i <= Groups; ++i)
        file += "\t<entry>\r\n\t\t<title>Eintrag " + QByteArray::number(i) + "</title>\r\n\t</entry>\r\n";
    file += "</entries>\r\n";
    const QString project = dir.filePath(u"viele.rsx"_s);
    QVERIFY(FeedsmithTest::writeBytes(project, file));
    const QString target = dir.filePath(u"out.file"_s);

    QFETCH(QStringList, options);
    const Run run = runProgram(FeedsmithTest::cliPath(), QStringList{command, project, target} + options, dir.path());
    QVERIFY(run.finished);
    if (command == "resave"_L1 && options.isEmpty()) {
        // Writing would drop entries silently: nothing is written.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("--allow-loss"), run.err.constData());
        QVERIFY(!QFile::exists(target));
        return;
    }
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The user is told that entries were left out, and how many.
    QVERIFY2(isOneLine(run.err), run.err.constData());
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(project).toLocal8Bit()), run.err.constData());
    QVERIFY2(run.err.contains(QByteArray::number(Groups - Limit)), run.err.constData());

    const QByteArray out = FeedsmithTest::readBytes(target);
    auto titleOf = [](int i) { return ">Eintrag " + QByteArray::number(i) + "<"; };
    if (command == "rss"_L1) {
        // The three newest loaded entries, key32767 first.
        QCOMPARE(out.count("<item>"), qsizetype(3));
        const qsizetype a = out.indexOf(titleOf(Limit));
        const qsizetype b = out.indexOf(titleOf(Limit - 1));
        const qsizetype c = out.indexOf(titleOf(Limit - 2));
        QVERIFY(a > 0 && b > a && c > b);
    } else {
        // Every loaded group is written back, in file order; the groups left out are not.
        QCOMPARE(out.count("\t<entry>\r\n"), qsizetype(Limit));
        QCOMPARE(out.count("\t</entry>\r\n"), qsizetype(Limit));
        QVERIFY(out.indexOf(titleOf(1)) < out.indexOf(titleOf(2)));
        QVERIFY(out.indexOf(titleOf(Limit - 1)) < out.indexOf(titleOf(Limit)));
        QVERIFY(out.indexOf(titleOf(Limit)) > 0);
    }
    QVERIFY(!out.contains(titleOf(Limit + 1)));
    QVERIFY(!out.contains(titleOf(Groups)));
    QCOMPARE(FeedsmithTest::readBytes(project), file); // the project itself is untouched
}

void TestFaults::languageFileFaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("texts"); // TextTable as "key=text"
    QTest::addColumn<QStringList>("helps"); // HelpTable as "key=text"
    QTest::addColumn<QStringList>("captions"); // caption lines as "group:key=text"

    const QByteArray a = group("text", "\t<a>A</a>\r\n");
    const QByteArray b = group("text", "\t<b>B</b>\r\n");
    const QByteArray menu = group("menu", "\t<open>Oeffnen</open>\r\n");
    const QByteArray tail = "</strings>\r\n";
    const QStringList both = {u"a=A"_s, u"b=B"_s};
    const QStringList none;

    QTest::newRow("no fault: everything is applied")
            << LanguageHead + a + b + menu + tail << both << none << QStringList{u"menu:open=Oeffnen"_s};
    QTest::newRow("blank line between groups stops there")
            << LanguageHead + a + "\r\n" + b + menu + tail << QStringList{u"a=A"_s} << none << none;
    QTest::newRow("line of blanks and tabs stops like a blank line")
            << LanguageHead + a + " \t \r\n" + b + menu + tail << QStringList{u"a=A"_s} << none << none;
    QTest::newRow("blank line inside a group stops there")
            << LanguageHead + group("text", "\t<a>A</a>\r\n\r\n\t<b>B</b>\r\n") + menu + tail << QStringList{u"a=A"_s}
            << none << none;
    QTest::newRow("blank line right after the strings start stops at once")
            << LanguageHead + "\r\n" + a + b + menu + tail << none << none << none;
    // The first row is always taken; the walk ends only at an empty row after it.
    QTest::newRow("one blank line at the top does not stop")
            << "\r\n" + LanguageHead + a + b + menu + tail << both << none << QStringList{u"menu:open=Oeffnen"_s};
    QTest::newRow("two blank lines at the top stop at once")
            << "\r\n\r\n" + LanguageHead + a + b + menu + tail << none << none << none;
    QTest::newRow("blank lines after the strings end change nothing") << LanguageHead + a + b + tail + "\r\n\r\n\r\n"
                                                                      << both << none << none;
    QTest::newRow("duplicated text key keeps the first text")
            << LanguageHead + group("text", "\t<a>erster</a>\r\n\t<A>zweiter</A>\r\n")
                    + group("text", "\t<a>dritter</a>\r\n") + tail
            << QStringList{u"a=erster"_s} << none << none;
    QTest::newRow("duplicated help key keeps the first text")
            << LanguageHead + group("help", "\t<h>[[b]]eins[[/b]]</h>\r\n\t<h>zwei</h>\r\n") + tail << none
            << QStringList{u"h=<b>eins</b>"_s} << none;
    QTest::newRow("duplicated caption key gives both lines in file order")
            << LanguageHead + group("menu", "\t<open>Erstens</open>\r\n\t<open>Zweitens</open>\r\n") + tail << none
            << none << QStringList{u"menu:open=Erstens"_s, u"menu:open=Zweitens"_s};
    QTest::newRow("binary language file") << everyByte() << none << none << none;
    QTest::newRow("NUL byte inside a text")
            << LanguageHead + group("text", "\t<a>x\0y</a>\r\n"_ba) + tail << QStringList{u"a=x\0y"_s} << none << none;
}

void TestFaults::languageFileFaults()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, helps);
    QFETCH(QStringList, captions);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u"language-en.xml"_s), file));
    const StartupState state = RunStartup(dir.path(), u"en_US.UTF-8"_s);
    QCOMPARE(state.languageCode, u"en"_s);
    QCOMPARE(pairs(state.language.textTable), texts);
    QCOMPARE(pairs(state.language.helpTable), helps);
    QCOMPARE(captionsOf(state.language.captions), captions);
}

void TestFaults::styleSheetFaultsKeepEntryBodies_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("sheetText"); // what the style block holds

    QTest::newRow("styles.css missing") << u"missing"_s << u"-1"_s;
    QTest::newRow("styles.css without read permission") << u"unreadable"_s << QString();
    QTest::newRow("styles.css is a folder") << u"folder"_s << QString();
    QTest::newRow("styles.css of binary lines with NUL bytes") << u"binary"_s << u"a\0b\n c"_s;
    // Every body carries the block: a sheet no style sheet is as large as is not read at all.
    QTest::newRow("styles.css larger than 1 MB") << u"huge"_s << QString();
    QTest::newRow("styles.css is a link") << u"link"_s << QString();
}

void TestFaults::styleSheetFaultsKeepEntryBodies()
{
    QFETCH(QString, fault);
    QFETCH(QString, sheetText);
    if (fault == "unreadable"_L1 && runningAsRoot())
        QSKIP("root reads files without read permission");

    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString sheet = program.filePath(u"styles.css"_s);
    if (fault == "unreadable"_L1) {
        QVERIFY(FeedsmithTest::writeBytes(sheet, "p { margin: 0; }\r\n"));
        QVERIFY(QFile::setPermissions(sheet, QFileDevice::Permissions()));
    } else if (fault == "folder"_L1) {
        QVERIFY(QDir(program.path()).mkdir(u"styles.css"_s));
    } else if (fault == "binary"_L1) {
        QVERIFY(FeedsmithTest::writeBytes(sheet, "a\0b\n\r\n c\r"_ba));
    } else if (fault == "huge"_L1) {
        QVERIFY(FeedsmithTest::writeBytes(sheet, QByteArray(MaxStyleSheetBytes + 1, 'p')));
    } else if (fault == "link"_L1) {
        QVERIFY(FeedsmithTest::writeBytes(program.filePath(u"elsewhere.css"_s), "p {}"));
        QVERIFY(QFile::link(program.filePath(u"elsewhere.css"_s), sheet));
    }
    const PermissionsBack back(sheet);

    const QString block = u"<style type=text/css><!--"_s + sheetText + u"--></style>"_s;
    QCOMPARE(shown(BuildStyleBlock(program.path())), shown(block));
    QCOMPARE(shown(BuildHelpPage(program.path(), u"Hilfe"_s)),
             shown(u"<html><head><title></title>"_s + ContentPolicyMeta + block + u"</head><body>Hilfe</body>"_s));

    // A project saved, read back and saved again with this style sheet loses nothing.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    FeedDocument doc;
    NewDocument(doc);
    doc.channel.title = u"Kanal"_s;
    doc.entries.append(RSSentry{u"Eins"_s, u"l1"_s, u"<html><body><p>Body</p></body></html>"_s,
                                QDateTime(QDate(2026, 12, 6), QTime(9, 0))});
    const QString first = work.filePath(u"first.rsx"_s);
    QString error;
    QVERIFY2(WriteProjectFile(doc, first, program.path(), &error), qPrintable(error));
    const QByteArray firstBytes = FeedsmithTest::readBytes(first);
    QVERIFY(firstBytes.contains("Body"));
    QVERIFY(!firstBytes.contains("style"));

    FeedDocument reopened;
    const ProjectReadResult result = ReadProjectFile(reopened, first, program.path(), languageTexts(), german());
    QVERIFY(result.fileOpened);
    QCOMPARE(reopened.entryCount(), 1);
    QCOMPARE(shown(reopened.entries.at(1).content.text()), shown(block + u"<p>Body</p>"_s));

    const QString second = work.filePath(u"second.rsx"_s);
    QVERIFY2(WriteProjectFile(reopened, second, program.path(), &error), qPrintable(error));
    QCOMPARE(FeedsmithTest::readBytes(second), firstBytes);

    // The RSS file carries the body without the style block.
    const QString rss = work.filePath(u"feed.xml"_s);
    QVERIFY2(WriteRssFile(reopened, rss, program.path(), moment(), &error), qPrintable(error));
    const QByteArray rssBytes = FeedsmithTest::readBytes(rss);
    QVERIFY(rssBytes.contains("Body"));
    QVERIFY2(!rssBytes.contains("style"), rssBytes.constData());

    // A body that kept the editor's block of another sheet (read beside a project) stores and
    // publishes none, and a project that holds one is read without it.
    const QString foreign = u"<STYLE type=text/css><!--body { background: url(x) }--></style>"_s;
    reopened.entries.at(1).content = foreign + u"<p>Body</p>"_s;
    QVERIFY2(WriteProjectFile(reopened, second, program.path(), &error), qPrintable(error));
    QCOMPARE(FeedsmithTest::readBytes(second), firstBytes);
    QVERIFY2(WriteRssFile(reopened, rss, program.path(), moment(), &error), qPrintable(error));
    QVERIFY(!FeedsmithTest::readBytes(rss).contains("background"));
    QByteArray stored = firstBytes;
    stored.replace("[[p]]Body", "[[STYLE type=text/css]][[!--body { background: url(x) }--]][[/style]][[p]]Body");
    QVERIFY(FeedsmithTest::writeBytes(second, stored));
    QVERIFY(ReadProjectFile(reopened, second, program.path(), languageTexts(), german()).fileOpened);
    QCOMPARE(shown(reopened.entries.at(1).content.text()), shown(block + u"<p>Body</p>"_s));
}

void TestFaults::previewWithTemplateFaults_data()
{
    QTest::addColumn<QStringList>("faults"); // "file:missing", "file:unreadable", "file:folder"
    QTest::addColumn<QByteArray>("page"); // the page written

    const QByteArray block = "<style type=text/css><!--p {}--></style>";
    QTest::newRow("no fault") << QStringList() << "[<E2><E1>]" + block + "\r\n";
    // Every filled entry template is empty, so the joined text is empty and {ENTRIES} stays.
    QTest::newRow("entry.html without read permission")
            << QStringList{u"entry.html:unreadable"_s} << "[{ENTRIES}]" + block + "\r\n";
    QTest::newRow("entry.html is a folder") << QStringList{u"entry.html:folder"_s} << "[{ENTRIES}]" + block + "\r\n";
    QTest::newRow("preview.html without read permission")
            << QStringList{u"preview.html:unreadable"_s} << QByteArray("\r\n");
    QTest::newRow("preview.html is a folder") << QStringList{u"preview.html:folder"_s} << QByteArray("\r\n");
    QTest::newRow("both templates missing")
            << QStringList{u"entry.html:missing"_s, u"preview.html:missing"_s} << QByteArray("-1\r\n");
    QTest::newRow("styles.css missing") << QStringList{u"styles.css:missing"_s}
                                        << QByteArray("[<E2><E1>]<style type=text/css><!---1--></style>\r\n");
    QTest::newRow("styles.css without read permission")
            << QStringList{u"styles.css:unreadable"_s}
            << QByteArray("[<E2><E1>]<style type=text/css><!----></style>\r\n");
    QTest::newRow("entry template with NUL bytes keeps them")
            << QStringList{u"entry.html:nul"_s} << "[\0<E2>\0\0<E1>\0]"_ba + block + "\r\n";
    // A link planted in a template's place would put another file into the page: no page then.
    QTest::newRow("entry.html is a link") << QStringList{u"entry.html:link"_s} << QByteArray();
    QTest::newRow("styles.css is a link") << QStringList{u"styles.css:link"_s} << QByteArray();
}

void TestFaults::previewWithTemplateFaults()
{
    QFETCH(QStringList, faults);
    QFETCH(QByteArray, page);
    if (runningAsRoot() && faults.join(u' ').contains(u":unreadable"_s))
        QSKIP("root reads files without read permission");

    QTemporaryDir program;
    QVERIFY(program.isValid());
    QVERIFY(FeedsmithTest::writeBytes(program.filePath(u"styles.css"_s), "p {\r\n}\r\n"));
    QVERIFY(FeedsmithTest::writeBytes(program.filePath(u"entry.html"_s), "<{TITLE}>"));
    QVERIFY(FeedsmithTest::writeBytes(program.filePath(u"preview.html"_s), "[{ENTRIES}]{STYLES}"));
    QVERIFY(FeedsmithTest::writeBytes(program.filePath(u"empty.html"_s), "empty"));
    std::vector<std::unique_ptr<PermissionsBack>> backs;
    for (const QString &fault : std::as_const(faults)) {
        const QString name = fault.section(u':', 0, 0);
        const QString kind = fault.section(u':', 1);
        const QString path = program.filePath(name);
        QVERIFY(QFile::remove(path));
        if (kind == "unreadable"_L1) {
            QVERIFY(FeedsmithTest::writeBytes(path, "<{TITLE}>{STYLES}"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            backs.push_back(std::make_unique<PermissionsBack>(path));
        } else if (kind == "folder"_L1) {
            QVERIFY(QDir(program.path()).mkdir(name));
        } else if (kind == "nul"_L1) {
            QVERIFY(FeedsmithTest::writeBytes(path, "\0<{TITLE}>\0"_ba));
        } else if (kind == "link"_L1) {
            QVERIFY(FeedsmithTest::writeBytes(program.filePath(u"secret"_s), "secret"));
            QVERIFY(QFile::link(program.filePath(u"secret"_s), path));
        }
    }

    FeedDocument document;
    document.entries.append(RSSentry{u"E1"_s, {}, {}});
    document.entries.append(RSSentry{u"E2"_s, {}, {}});
    const QString pagePath = program.filePath(u"rsspreview.html"_s);
    const PreviewResult result = BuildPreview(document, program.path(), pagePath, QLocale::c());
    if (page.isEmpty()) {
        QVERIFY2(!result.ok && result.error.contains(u"symbolic link"_s), qPrintable(result.error));
        QVERIFY(!QFile::exists(pagePath));
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!result.emptyPage);
    QCOMPARE(result.pagePath, pagePath);
    QCOMPARE(FeedsmithTest::readBytes(pagePath), page);
}

// ---------------------------------------------------------------------------------------------
// Files that publishing may send

// A project handed over by someone else names the files publishing sends: the feed uploaded as
// it is, enclosure files and pictures. Only a feed in the project's folder and files of its media
// folder go; every other file is refused (and, for enclosures and pictures, a feed-check error).
// The project lies in home/proj; home/.ssh/id_rsa is the secret.
void TestFaults::publishingSendsOnlyFilesOfTheProject_data()
{
    QTest::addColumn<QString>("kind"); // "feed", "enclosure" or "picture"
    QTest::addColumn<QString>("name"); // as the project names it; "{home}" is the home folder
    QTest::addColumn<QStringList>("setup"); // "path=bytes", "path->target", "path|fifo", in proj
    QTest::addColumn<QString>("refusal"); // part of the reason; empty: sent

    const QString feed = u"feed.xml=<?xml version=\"1.0\"?><rss/>"_s;
    QTest::newRow("feed in the project's folder") << u"feed"_s << u"feed.xml"_s << QStringList{feed} << QString();
    QTest::newRow("feed below it, with a byte order mark")
            << u"feed"_s << u"out/feed.rss"_s << QStringList{u"out/feed.rss=\uFEFF  <rss version=\"2.0\"/>"_s}
            << QString();
    QTest::newRow("blanks after the name, then ../ to the key")
            << u"feed"_s << u"feed.xml"_s + QString(120, u' ') + u"/../../.ssh/id_rsa"_s << QStringList{feed}
            << u"lies outside the project's folder"_s;
    QTest::newRow("the environment of the process")
            << u"feed"_s << u"/proc/self/environ"_s << QStringList() << u"lies outside the project's folder"_s;
    QTest::newRow("link in the folder to a feed elsewhere")
            << u"feed"_s << u"feed.xml"_s << QStringList{u"feed.xml->{home}/other.xml"_s}
            << u"lies outside the project's folder"_s;
    QTest::newRow("link in the folder to a feed in it")
            << u"feed"_s << u"feed.xml"_s
            << QStringList{QString(feed).replace(u"feed.xml"_s, u"real.xml"_s), u"feed.xml->{proj}/real.xml"_s}
            << u"symbolic link"_s;
    QTest::newRow("folder link to the key's folder")
            << u"feed"_s << u"keys/id_rsa"_s << QStringList{u"keys->{home}/.ssh"_s}
            << u"lies outside the project's folder"_s;
    QTest::newRow("a file that is no feed")
            << u"feed"_s << u"notes.xml"_s << QStringList{u"notes.xml=hello"_s} << u"is no feed"_s;
    QTest::newRow("a pipe named like a feed")
            << u"feed"_s << u"feed.xml"_s << QStringList{u"feed.xml|fifo"_s} << u"pipe"_s;

    QTest::newRow("enclosure in the media folder")
            << u"enclosure"_s << u"media/talk.mp3"_s << QStringList{u"media/talk.mp3=sound"_s} << QString();
    QTest::newRow("enclosure named in the home folder")
            << u"enclosure"_s << u"../.ssh/id_rsa"_s << QStringList() << u"outside the project's media folder"_s;
    QTest::newRow("enclosure named by its full path")
            << u"enclosure"_s << u"{home}/.ssh/id_rsa"_s << QStringList() << u"outside the project's media folder"_s;
    QTest::newRow("enclosure in the project's folder, not its media folder")
            << u"enclosure"_s << u"talk.mp3"_s << QStringList{u"talk.mp3=sound"_s}
            << u"outside the project's media folder"_s;
    QTest::newRow("link in the media folder to the key")
            << u"enclosure"_s << u"media/talk.mp3"_s << QStringList{u"media/talk.mp3->{home}/.ssh/id_rsa"_s}
            << u"outside the project's media folder"_s;
    QTest::newRow("hidden file in the media folder")
            << u"enclosure"_s << u"media/.netrc"_s << QStringList{u"media/.netrc=machine"_s} << u"starts with a dot"_s;
    QTest::newRow("pipe in the media folder")
            << u"enclosure"_s << u"media/talk.mp3"_s << QStringList{u"media/talk.mp3|fifo"_s} << u"no regular file"_s;
    QTest::newRow("picture in the media folder")
            << u"picture"_s << u"media/a1.png"_s << QStringList{u"media/a1.png=picture"_s} << QString();
    QTest::newRow("media folder that is a link to the key's folder")
            << u"picture"_s << u"media/id_rsa"_s << QStringList{u"media->{home}/.ssh"_s} << u"is a link"_s;
}

void TestFaults::publishingSendsOnlyFilesOfTheProject()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, setup);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString home = dir.filePath(u"home"_s);
    const QString project = home + u"/proj"_s;
    QVERIFY(QDir().mkpath(home + u"/.ssh"_s) && QDir().mkpath(project));
    QVERIFY(FeedsmithTest::writeBytes(home + u"/.ssh/id_rsa"_s, "-----BEGIN OPENSSH PRIVATE KEY-----"));
    QVERIFY(FeedsmithTest::writeBytes(home + u"/other.xml"_s, "<rss/>"));
    for (QString step : setup) {
        step.replace(u"{home}"_s, home).replace(u"{proj}"_s, project);
        const qsizetype at = step.indexOf(QRegularExpression(u"=|->|\\|"_s));
        const QString path = project + u'/' + step.left(at);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (step.mid(at, 2) == "->"_L1)
            QVERIFY(QFile::link(step.mid(at + 2), path));
        else if (step.at(at) == u'|')
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(FeedsmithTest::writeBytes(path, step.mid(at + 1).toUtf8()));
    }
    name.replace(u"{home}"_s, home);
    const QString projectPath = project + u"/p.rsx"_s;

    if (kind == "feed"_L1) {
        QString path;
        const QString problem = FeedUploadProblem(name, projectPath, &path);
        QVERIFY2(refusal.isEmpty() ? problem.isEmpty() : problem.contains(refusal), qPrintable(problem));
        // Where the name leads is told; blanks that could hide what follows are shown.
        QVERIFY(!path.contains(u"feed.xml "_s));
        if (name.contains(u' '))
            QVERIFY(escapedPath(name).contains(u"feed.xml\\x20\\x20"_s));
        return;
    }
    FeedDocument doc;
    NewDocument(doc);
    doc.projectPath = projectPath;
    RSSentry entry{u"Episode"_s, u"https://e.org/1"_s,
                   kind == "picture"_L1 ? u"<p><img src=\"%1\"></p>"_s.arg(name) : u"<p>Text</p>"_s, moment()};
    if (kind == "enclosure"_L1) {
        entry.enclosurefile = name;
        entry.enclosureurl = u"https://e.org/talk.mp3"_s;
        entry.enclosuretype = u"audio/mpeg"_s;
        entry.enclosurelength = u"5"_s;
    }
    doc.entries.append(entry);
    QList<UnpublishableFile> refused;
    const QList<PublishedFile> sent = PublishedFiles(doc, 10, &refused);
    QCOMPARE(sent.size(), refusal.isEmpty() ? 1 : 0);
    QCOMPARE(refused.size(), refusal.isEmpty() ? 0 : 1);
    for (const PublishedFile &file : sent)
        QVERIFY(file.localPath.startsWith(QFileInfo(project).canonicalFilePath() + u"/media/"_s));
    // The feed check names each refused file; an error stops the publication.
    const QList<FeedFinding> findings = CheckFeed(doc, BuildStyleBlock(programFolder()), moment(), KeyedTexts());
    const auto outside = std::find_if(findings.begin(), findings.end(), [&](const FeedFinding &f) {
        return f.text.contains(u"outside the project's media folder"_s) || f.text.contains(u"no regular file"_s);
    });
    QCOMPARE(outside != findings.end(), !refusal.isEmpty());
    if (outside != findings.end()) {
        QCOMPARE(outside->severity, FeedFinding::Severity::Error);
        QVERIFY2(outside->text.contains(refusal), qPrintable(outside->text));
    }
}

// Choose file puts an enclosure into the media folder (a reflink, a hard link or a copy), under
// its own name; "Copy into the media folder" does the same for what a project names elsewhere.
void TestFaults::enclosuresAreCopiedIntoTheMediaFolder()
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"proj/p.rsx"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"proj"_s)));
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u"Episode 1.mp3"_s), "first cut"));
    QVERIFY(QDir().mkpath(dir.filePath(u"other"_s)));
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u"other/Episode 1.mp3"_s), "other cut"));
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u".hidden.mp3"_s), "hidden"));
    QString error;
    const auto store = [&](const QString &file) {
        return StoreEnclosureFile(dir.filePath(file), project, &error).value_or(u"failed: "_s + error);
    };
    QCOMPARE(store(u"Episode 1.mp3"_s), u"media/Episode 1.mp3"_s);
    QCOMPARE(store(u"Episode 1.mp3"_s), u"media/Episode 1.mp3"_s); // the same file is stored once
    QCOMPARE(store(u"other/Episode 1.mp3"_s), u"media/Episode 1-2.mp3"_s);
    QCOMPARE(store(u".hidden.mp3"_s), u"media/hidden.mp3"_s);
    QCOMPARE(FeedsmithTest::readBytes(dir.filePath(u"proj/media/Episode 1-2.mp3"_s)), "other cut"_ba);
    QCOMPARE(listing(dir.filePath(u"proj/media"_s)),
             (QStringList{u"Episode 1-2.mp3"_s, u"Episode 1.mp3"_s, u"hidden.mp3"_s})); // nothing left behind
    QVERIFY(!StoreEnclosureFile(dir.filePath(u"Episode 1.mp3"_s), QString(), &error));
    QVERIFY(error.contains(u"not been saved"_s));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.mp3"_s)).constData(), 0600), 0);
    QVERIFY(!StoreEnclosureFile(dir.filePath(u"pipe.mp3"_s), project, &error));

    // A project naming an enclosure elsewhere, and a picture that is a link out of the folder.
    FeedDocument doc;
    NewDocument(doc);
    doc.projectPath = project;
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u"talk.mp3"_s), "talk"));
    QVERIFY(FeedsmithTest::writeBytes(dir.filePath(u"square.png"_s), "png"));
    QVERIFY(QFile::link(dir.filePath(u"square.png"_s), dir.filePath(u"proj/media/a1.png"_s)));
    RSSentry entry{u"E"_s, QString(), u"<img src=\"media/a1.png\">"_s, moment()};
    entry.enclosurefile = dir.filePath(u"talk.mp3"_s);
    entry.enclosureurl = u"https://e.org/talk.mp3"_s;
    doc.entries.append(entry);
    QList<UnpublishableFile> refused;
    PublishedFiles(doc, 10, &refused);
    QCOMPARE(refused.size(), 2);
    const QList<MediaCopy> copies = CopyIntoMediaFolder(refused, project);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(ApplyMediaCopies(doc, copies), 1);
    QCOMPARE(doc.entries.at(1).enclosurefile, u"media/talk.mp3"_s);
    QVERIFY(!QFileInfo(dir.filePath(u"proj/media/a1.png"_s)).isSymLink());
    QCOMPARE(FeedsmithTest::readBytes(dir.filePath(u"proj/media/a1.png"_s)), "png"_ba);
    refused.clear();
    QCOMPARE(PublishedFiles(doc, 10, &refused).size(), 2);
    QVERIFY(refused.isEmpty());
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
