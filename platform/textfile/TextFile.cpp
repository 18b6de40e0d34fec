/*
 * Reads and writes GBK text files line by line and reports failures as FileResult values. Reader
 * splits raw bytes into lines and decodes each one. Writer encodes text into a pending buffer,
 * drains it to a temporary file and puts that in place of the target only in commit(); until then
 * the old file stays as it was. Both keep their first failure in status_, which stops further
 * reading or writing, so a caller may loop on the boolean results and ask for the reason once at
 * the end.
 */
#include "platform/textfile/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace kova::textfile {

namespace {

// The program's files are in the Chinese ANSI code page; Qt names it "GBK".
constexpr const char* codePage = "GBK";

// The reason is worked out after the fact from the state of the path. The order matters: a missing
// folder also makes the file missing, so it has to be tested before the file is.
FileResult openFailure(const QString& path, const QString& detail, bool forWriting)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return FileResult::failure(FileError::AccessDenied, path, detail);
    const QFileInfo folder(fi.absolutePath());
    if (!folder.isDir())
        return FileResult::failure(FileError::PathNotFound, path, detail);
    if (!fi.exists())
        return FileResult::failure(forWriting ? FileError::PermissionDenied : FileError::NotFound, path, detail);
    if (forWriting ? !fi.isWritable() : !fi.isReadable())
        return FileResult::failure(FileError::PermissionDenied, path, detail);
    // The file exists and its permissions allow the access, so what remains is put down to the
    // device.
    return FileResult::failure(FileError::DeviceIO, path, detail);
}

// A write the system refused, by its reason.
FileResult writeFailure(int error, const QString& path)
{
    const QString detail = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    // A used-up quota is reported like a full disk.
    case ENOSPC:
    case EDQUOT:
        return FileResult::failure(FileError::DiskFull, path, detail);
    case EFBIG:
        return FileResult::failure(FileError::FileTooLarge, path, detail);
    default:
        return FileResult::failure(FileError::DeviceIO, path, detail);
    }
}

// What the writer gathers before it writes.
constexpr qsizetype kWriteChunk = 64 * 1024;

}  // namespace

// FileTooLarge shares 57 with DeviceIO, so the number alone does not tell those two apart;
// description() does.
int FileResult::vbNumber() const
{
    switch (error) {
    case FileError::None: return 0;
    case FileError::NotFound: return 53;
    case FileError::PathNotFound: return 76;
    case FileError::PermissionDenied: return 70;
    case FileError::DeviceIO: return 57;
    case FileError::BadName: return 52;
    case FileError::AccessDenied: return 75;
    case FileError::DiskFull: return 61;
    case FileError::FileTooLarge: return 57;
    }
    return 57;
}

QString FileResult::description() const
{
    switch (error) {
    case FileError::None: return {};
    case FileError::NotFound: return QString::fromUtf8("文件未找到");
    case FileError::PathNotFound: return QString::fromUtf8("路径未找到");
    case FileError::PermissionDenied: return QString::fromUtf8("没有权限");
    case FileError::DeviceIO: return QString::fromUtf8("设备 I/O 错误");
    case FileError::BadName: return QString::fromUtf8("错误的文件名或号码");
    case FileError::AccessDenied: return QString::fromUtf8("路径/文件访问错误");
    case FileError::DiskFull: return QString::fromUtf8("磁盘已满");
    case FileError::FileTooLarge: return QString::fromUtf8("文件超出了允许的大小");
    }
    return {};
}

// Characters that GBK lacks go unreported here; first_Unmappable() finds them beforehand.
QByteArray encode(const QString& text)
{
    QStringEncoder encoder(codePage);
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(codePage);
    return decoder.decode(bytes);
}

QString first_Unmappable(const QString& text)
{
    // The encoder converts when its result is taken, and only then knows of an error.
    auto fails = [](const QString& s) {
        // The error flag stays set once raised, so each trial needs an encoder of its own.
        QStringEncoder encoder(codePage);
        (void)QByteArray(encoder.encode(s));
        return encoder.hasError();
    };
    // The whole text is tried first, so text that maps completely costs one conversion and no
    // search.
    if (!fails(text))
        return QString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is tested and returned as one piece, since half of it would fail by
        // itself. In "A😀" the letter passes at index 0, then both units from index 1 come back
        // together.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        if (fails(one))
            return one;
        i += n - 1;
    }
    return QString();
}

// By default this signal ends the process when a write passes the file size limit. Once it is
// ignored, write() fails with EFBIG instead, which writeFailure() turns into FileTooLarge. The
// setting applies to the whole process.
void ignore_FileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

// Reader

Reader::Reader() = default;
Reader::~Reader() = default;

// A reader can be reused: close() first drops the former file, its line count and its status.
FileResult Reader::open(const QString& path)
{
    close();
    if (path.isEmpty()) {
        status_ = FileResult::failure(FileError::BadName, path);
        return status_;
    }
    auto file = std::make_unique<QFile>(path);
    // A folder is turned away before open() is tried; openFailure() then reports it as
    // AccessDenied.
    if (QFileInfo(path).isDir() || !file->open(QIODevice::ReadOnly)) {
        status_ = openFailure(path, file->errorString(), false);
        return status_;
    }
    file_ = std::move(file);
    decoder_ = std::make_unique<QStringDecoder>(codePage);
    status_ = FileResult::success(path);
    return status_;
}

bool Reader::isOpen() const
{
    return file_ != nullptr;
}

void Reader::close()
{
    file_.reset();
    decoder_.reset();
    lineNumber_ = 0;
    status_ = {};
}

// Also true after a failure, so a loop ends either way and the status tells a clean end from an
// error.
bool Reader::atEnd() const
{
    return !file_ || !status_.ok() || file_->atEnd();
}

bool Reader::readLine(QString& line)
{
    line.clear();
    if (atEnd())
        return false;
    qsizetype used = 0;
    if (!readRawLine(used)) {
        status_ = FileResult::failure(FileError::DeviceIO, file_->fileName(), file_->errorString());
        return false;
    }
    // The line end is cut off as bytes before decoding: "AB\r\n" shrinks from 4 to 2. This cannot
    // split a character, because the second byte of a GBK pair is never as low as CR or LF. A CR
    // inside the line is kept.
    if (used > 0 && lineBuffer_[used - 1] == '\n')
        --used;
    // CR LF, or a CR cut off by the end of the file.
    if (used > 0 && lineBuffer_[used - 1] == '\r')
        --used;
    line = decoder_->decode(QByteArrayView(lineBuffer_.constData(), used));
    ++lineNumber_;
    return true;
}

// The next line with its line end into the reused buffer (used: its length). QIODevice's
// readLine() that returns a QByteArray sizes its result by the bytes left in the file and shrinks
// it again, so every line cost an allocation of the rest of the file (more than half of a single
// open of a 4.8 MB model).
bool Reader::readRawLine(qsizetype& used)
{
    used = 0;
    for (;;) {
        // readLine() stores a closing zero byte within the size it is given, so it needs room for
        // at least two. A buffer of 256 takes 255 bytes of a long line, then doubles to 512, and
        // reading goes on at offset 255.
        if (lineBuffer_.size() - used < 2)
            lineBuffer_.resize(std::max<qsizetype>(256, lineBuffer_.size() * 2));
        const qint64 got = file_->readLine(lineBuffer_.data() + used, lineBuffer_.size() - used);
        if (got < 0)
            return used > 0 || file_->error() == QFileDevice::NoError;
        used += got;
        // The last line may lack a line end, so the end of the file completes it too.
        if (got == 0 || lineBuffer_[used - 1] == '\n' || file_->atEnd())
            return true;
    }
}

// An empty line comes back as an empty text, distinct from nullopt, which stands for both the end
// and a failure.
std::optional<QString> Reader::readLine()
{
    QString line;
    if (!readLine(line))
        return std::nullopt;
    return line;
}

// Writer

Writer::Writer() = default;

// A writer destroyed without commit() leaves the target untouched.
Writer::~Writer()
{
    cancel();
}

// Opening again drops whatever the former file had not committed.
FileResult Writer::open(const QString& path)
{
    cancel();
    lines_ = 0;
    unmappable_ = false;
    if (path.isEmpty()) {
        status_ = FileResult::failure(FileError::BadName, path);
        return status_;
    }
    const QFileInfo fi(path);
    if (fi.isDir()) {
        status_ = FileResult::failure(FileError::AccessDenied, path);
        return status_;
    }
    if (!QFileInfo(fi.absolutePath()).isDir()) {
        status_ = FileResult::failure(FileError::PathNotFound, path);
        return status_;
    }
    auto file = std::make_unique<QSaveFile>(path);
    // Never fall back to writing the target in place: that is what would destroy it.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly)) {
        const QString detail = file->errorString();
        // The path is examined again to tell missing permissions, on the folder or on an existing
        // target, from a device error.
        const bool folderWritable = QFileInfo(fi.absolutePath()).isWritable();
        const bool targetWritable = !fi.exists() || fi.isWritable();
        status_ = FileResult::failure(folderWritable && targetWritable ? FileError::DeviceIO
                                                                       : FileError::PermissionDenied,
                                      path, detail);
        return status_;
    }
    file_ = std::move(file);
    encoder_ = std::make_unique<QStringEncoder>(codePage);
    status_ = FileResult::success(path);
    return status_;
}

bool Writer::isOpen() const
{
    return file_ != nullptr;
}

// Text that does not map is still written in the form the encoder gives it; unmappable_ records
// that it happened, and status_ stays good. False means that no file is open or that a write has
// failed, now or earlier.
bool Writer::put(const QString& text, bool lineEnd)
{
    if (!file_ || !status_.ok())
        return false;
    QByteArray bytes = encoder_->encode(text);
    if (encoder_->hasError()) {
        unmappable_ = true;
        encoder_ = std::make_unique<QStringEncoder>(codePage);  // the error flag is sticky
    }
    pending_.append(bytes);
    if (lineEnd) {
        pending_.append("\r\n", 2);
        ++lines_;
    }
    // Small pieces gather until 64 KiB are reached, and then the whole buffer goes out in one
    // drain.
    return pending_.size() < kWriteChunk || drain();
}

// Writing straight to the descriptor keeps errno, which writeFailure() needs to tell a full disk
// from other causes. QSaveFile does not see these failures, so status_ has to keep commit() from
// renaming a cut file.
bool Writer::drain()
{
    const int fd = file_->handle();
    const char* at = pending_.constData();
    qsizetype left = pending_.size();
    while (left > 0) {
        // write() may take only part of the bytes: of 100 it may accept 60, and the loop goes on
        // with the other 40. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            status_ = writeFailure(n < 0 ? errno : EIO, file_->fileName());
            return false;
        }
        at += n;
        left -= n;
    }
    // Resizing to zero empties the buffer but keeps its memory for the next chunk.
    pending_.resize(0);
    return true;
}

bool Writer::writeLine(const QString& text)
{
    return put(text, true);
}

bool Writer::write(const QString& text)
{
    return put(text, false);
}

FileResult Writer::commit()
{
    if (!file_) {
        // A failed open() keeps its own reason. A second commit() after a successful one ends here
        // as "not open".
        if (status_.ok())
            status_ = FileResult::failure(FileError::BadName, status_.path, QStringLiteral("not open"));
        return status_;
    }
    // An earlier write failed: the temporary file is dropped and that first reason is returned.
    if (!status_.ok()) {
        cancel();
        return status_;
    }
    const QString path = file_->fileName();
    // What is still gathered is written here, not by the commit, which would rename a cut file
    // over the old one.
    if (!drain()) {
        cancel();
        return status_;
    }
    if (!file_->commit()) {
        const QString detail = file_->errorString();
        const QFileInfo fi(path);
        const bool permission = !QFileInfo(fi.absolutePath()).isWritable() || (fi.exists() && !fi.isWritable());
        status_ = FileResult::failure(permission ? FileError::PermissionDenied : FileError::DeviceIO, path, detail);
    }
    file_.reset();
    encoder_.reset();
    return status_;
}

// status_ is left alone, so commit() can still return the failure that led here. Calling this with
// nothing open is harmless.
void Writer::cancel()
{
    if (file_)
        file_->cancelWriting();  // the temporary file is removed when the object goes
    file_.reset();
    encoder_.reset();
    pending_.clear();
}

// On a failure midway, lines keeps what was read before it, so the result must be checked before
// the lines are used.
FileResult readLines(const QString& path, QStringList& lines)
{
    lines.clear();
    Reader reader;
    FileResult r = reader.open(path);
    if (!r)
        return r;
    QString line;
    while (reader.readLine(line))
        lines << line;
    return reader.status();
}

FileResult writeLines(const QString& path, const QStringList& lines)
{
    Writer writer;
    FileResult r = writer.open(path);
    if (!r)
        return r;
    for (const QString& line : lines) {
        if (!writer.writeLine(line))
            break;
    }
    // Called even after a failed line: commit() then discards the temporary file and returns the
    // reason of that failure.
    return writer.commit();
}

}  // namespace kova::textfile
