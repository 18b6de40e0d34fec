// The zip container of .xlsx packages over libzip, read from and written to memory.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>

struct zip;
struct zip_file;
struct zip_source;

namespace kova::xl {

// Caps against packages that inflate to absurd sizes.
constexpr int64_t kMaxPartBytes = 256ll << 20;
constexpr int64_t kMaxPackageBytes = 1024ll << 20;
constexpr int64_t kMaxEntries = 100000;

class ZipReader;

// An entry inflated piece by piece into the caller's room, under the caps a whole read keeps: a
// large part is scanned without being held whole.
class ZipStream {
public:
    ZipStream() = default;
    ~ZipStream();
    ZipStream(const ZipStream&) = delete;
    ZipStream& operator=(const ZipStream&) = delete;

    // False with error when the entry cannot be opened or says it is larger than the caps.
    bool open(ZipReader& zip, int64_t index, QString& error);
    // Up to room bytes into to: 0 at the end, -1 on a damaged entry or one past the caps (error()
    // says which; every later read fails too).
    int64_t read(char* to, int64_t room);
    bool failed() const { return failed_; }
    const QString& error() const { return error_; }
    // The size the entry says it inflates to; -1 when it says none.
    int64_t declaredSize() const { return declared_; }

private:
    int64_t fail(const QString& error);

    ZipReader* zip_ = nullptr;
    struct zip_file* file_ = nullptr;
    int64_t size_ = 0;  // bytes inflated so far
    int64_t declared_ = -1;
    bool failed_ = false;
    QString error_;
};

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // bytes must outlive the reader and stay unchanged.
    bool open(const QByteArray& bytes, QString& error);
    int64_t count() const { return count_; }
    QString name(int64_t index) const;
    // Entry index by name, letter case ignored (part names are case-insensitive); -1 when absent.
    int64_t find(const QString& name) const;
    // The inflated entry; false on a damaged entry or one past the caps.
    bool read(int64_t index, QByteArray& out, QString& error);
    int compressionMethod(int64_t index) const;
    struct zip* handle() const { return za_; }

private:
    friend class ZipStream;

    struct zip* za_ = nullptr;
    int64_t count_ = 0;
    int64_t inflated_ = 0;
    // Entry by its name in ASCII lower case, made at the first find: libzip looks a name up
    // without regard to case by a walk over every entry (quadratic over a book's sheets).
    mutable QHash<QByteArray, int64_t> folded_;
    mutable bool indexed_ = false;
};

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool begin(QString& error);
    // The entry of src as it stands, compressed data copied unchanged.
    bool addCopy(ZipReader& src, int64_t index, QString& error);
    bool addData(const QString& name, const QByteArray& data, QString& error);
    // Closes the archive and hands out its bytes.
    bool finish(QByteArray& out, QString& error);

private:
    struct zip_source* buffer_ = nullptr;
    struct zip* za_ = nullptr;
    std::deque<QByteArray> keep_;  // data handed to libzip lives until the archive is closed
};

}  // namespace kova::xl
