#include "StoreFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString reason(const char* step, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(error)));
}

// The file the path stands for: a link is followed, so it stays a link.
QString targetOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool writeAll(int fd, const QByteArray& bytes, int* error)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing would loop for ever: the disk is full.
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// A rename lives in the folder: flush it too. A folder that cannot be
// flushed (some file systems refuse) still holds the new name.
void syncFolderOf(const QByteArray& file)
{
    const QByteArray folder = QFileInfo(QString::fromLocal8Bit(file)).absolutePath().toLocal8Bit();
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

bool StoreFile::replace(const QString& path, const QByteArray& bytes, QString* error, Mode mode)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = targetOf(path);
    const QByteArray native = QFileInfo(target).absoluteFilePath().toLocal8Bit();
    if (native.isEmpty())
        return fail(QStringLiteral("no file name"));

    mode_t modes = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (mode == Mode::KeepExisting && ::stat(native.constData(), &old) == 0 && S_ISREG(old.st_mode))
        modes = old.st_mode & 07777;

    QByteArray temp = native + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(reason("create", errno));
    int problem = 0;
    const char* step = nullptr;
    if (::fchmod(fd, modes) != 0) {
        problem = errno;
        step = "permissions";
    } else if (!writeAll(fd, bytes, &problem)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        problem = errno;
        step = "flush";
    }
    // A close can be the first to report a failed write on some file systems.
    if (::close(fd) != 0 && step == nullptr) {
        problem = errno;
        step = "close";
    }
    if (step == nullptr && ::rename(temp.constData(), native.constData()) != 0) {
        problem = errno;
        step = "rename";
    }
    if (step != nullptr) {
        ::unlink(temp.constData());
        return fail(reason(step, problem));
    }
    syncFolderOf(native);
    if (error)
        error->clear();
    return true;
}

QString StoreFile::setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    const QByteArray from = path.toLocal8Bit();
    const QByteArray to = aside.toLocal8Bit();
    if (::rename(from.constData(), to.constData()) != 0)
        return QString();
    syncFolderOf(to);
    return aside;
}

} // namespace platform
