// Sequential text files as the program has always written them: lines of text in code page 936
// (GBK), each ended by CR LF, read strictly in order.
//
// Errors are results, never exceptions: open, write and commit answer a FileResult, and a reader
// or writer keeps the first error in status(). A caller that wants the language's run-time error
// throws VbError(result.vbNumber(), result.description()) itself (53 file not found, 76 path not
// found, 70 permission denied, 57 device I/O error, 52 bad file name, 75 path/file access error,
// 61 disk full, and 57 for a file past the size limit).
//
// Writer is atomic: the lines go to a temporary file beside the target, which replaces the target
// only in commit(), after everything was written and flushed. A writer that is cancelled,
// destroyed without commit (an error or exception in the middle of a save) or that met a write
// error leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFile;
class QSaveFile;
class QStringDecoder;
class QStringEncoder;

namespace kova::textfile {

enum class FileError {
    None,
    NotFound,          // 53: the file does not exist
    PathNotFound,      // 76: a folder on the way does not exist
    PermissionDenied,  // 70
    DeviceIO,          // 57: reading or writing failed (device gone)
    BadName,           // 52: empty name, or a name that is a folder
    AccessDenied,      // 75: the path leaves the program folder ("..")
    DiskFull,          // 61: no room left on the disk (or in the user's quota)
    FileTooLarge,      // 57: past the file-size limit of the process or the file system
};

struct FileResult {
    FileError error = FileError::None;
    QString path;    // the file concerned (for path functions: the resolved path)
    QString detail;  // the system's text, for logs

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }
    // The run-time error number of the language (0 when ok).
    int vbNumber() const;
    // The Chinese description of that error ("文件未找到" ...).
    QString description() const;

    static FileResult success(const QString& path) { return {FileError::None, path, {}}; }
    static FileResult failure(FileError e, const QString& path, const QString& detail = {})
    {
        return {e, path, detail};
    }
};

// Text to and from the files' code page. Characters the code page lacks become "?".
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The first character of text that the code page cannot hold (a surrogate pair whole), empty
// when it holds all of it: a save names it instead of writing a "?".
QString first_Unmappable(const QString& text);

// The programs call this at their start: a write past the process's file-size limit then fails,
// and its save reports it, instead of the signal ending the program without a word.
void ignore_FileSizeSignal();

// Reads lines in order. A line ends at CR LF or at LF alone; the last line of a file may lack its
// line end. A CR not followed by LF stays part of the line. An empty file has no lines.
class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    FileResult open(const QString& path);
    bool isOpen() const;
    void close();

    // EOF(): true when no line is left (also when not open or after a read error).
    bool atEnd() const;
    // The next line without its line end; false at the end of the file (line emptied), like a
    // Line Input past the end, or after a read error (status() tells).
    bool readLine(QString& line);
    std::optional<QString> readLine();
    // Lines read so far (the number of the line read last).
    int lineNumber() const { return lineNumber_; }
    FileResult status() const { return status_; }

private:
    bool readRawLine(qsizetype& used);

    std::unique_ptr<QFile> file_;
    std::unique_ptr<QStringDecoder> decoder_;
    QByteArray lineBuffer_;
    FileResult status_;
    int lineNumber_ = 0;
};

// Writes lines to a temporary file and puts it in place in commit().
class Writer {
public:
    Writer();
    ~Writer();  // without commit(): abandons, the old file stays
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Fails when the folder does not exist or cannot be written, or the target cannot be replaced.
    FileResult open(const QString& path);
    bool isOpen() const;

    // The text and CR LF. The text is written as given: a line break inside it makes more lines,
    // so texts that may hold one are escaped by the caller. False after any error.
    bool writeLine(const QString& text);
    // Text without a line end.
    bool write(const QString& text);

    // Flushes and moves the file into place; only now is the old file replaced.
    FileResult commit();
    // Drops what was written; the old file stays.
    void cancel();

    FileResult status() const { return status_; }
    // Characters that code page 936 cannot hold were written as "?".
    bool hadUnmappableCharacters() const { return unmappable_; }
    int linesWritten() const { return lines_; }

private:
    bool put(const QString& text, bool lineEnd);
    // The bytes gathered so far to the temporary file, written by the writer itself so that a
    // refused write tells its reason (disk full, file too large); false with status_ set.
    bool drain();
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QStringEncoder> encoder_;
    QByteArray pending_;
    FileResult status_;
    int lines_ = 0;
    bool unmappable_ = false;
};

// Whole files at once.
FileResult readLines(const QString& path, QStringList& lines);
FileResult writeLines(const QString& path, const QStringList& lines);

}  // namespace kova::textfile
