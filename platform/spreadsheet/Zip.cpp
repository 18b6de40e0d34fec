/*
 * Reads and writes zip archives held in memory, through libzip. A ZipReader opens the bytes and
 * finds entries; each ZipStream inflates one of them piece by piece and adds what it yields to a
 * total kept in the reader, so the package limit spans all its streams. ZipReader::read is a loop
 * over such a stream. A ZipWriter goes through begin, then addCopy or addData, then finish;
 * entries are only registered at first, and libzip fetches their bytes when finish closes the
 * archive, so their sources must live until then.
 */
#include "platform/spreadsheet/Zip.h"

#include <zip.h>

namespace kova::xl {

namespace {

// The archive library's reasons in the program's words (its own are English).
QString zipCodeText(int code)
{
    switch (code) {
    case ZIP_ER_OK: return QStringLiteral("没有错误");
    case ZIP_ER_MULTIDISK: return QStringLiteral("不支持分卷压缩包");
    case ZIP_ER_SEEK: return QStringLiteral("定位错误");
    case ZIP_ER_READ: return QStringLiteral("读取错误");
    case ZIP_ER_WRITE: return QStringLiteral("写入错误");
    case ZIP_ER_CRC: return QStringLiteral("CRC校验错误");
    case ZIP_ER_NOENT: return QStringLiteral("压缩包中没有该部件");
    case ZIP_ER_EXISTS: return QStringLiteral("部件已存在");
    case ZIP_ER_OPEN: return QStringLiteral("无法打开文件");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("压缩数据已损坏");
    case ZIP_ER_MEMORY: return QStringLiteral("内存不足");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("不支持的压缩方式");
    case ZIP_ER_EOF: return QStringLiteral("文件意外结束");
    case ZIP_ER_NOZIP: return QStringLiteral("不是ZIP压缩包");
    case ZIP_ER_INCONS: return QStringLiteral("压缩包结构不一致，文件已损坏");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("不支持加密的压缩包");
    case ZIP_ER_RDONLY: return QStringLiteral("压缩包只读");
    // A code without wording of its own is shown by number, so it can still be looked up.
    default: return QStringLiteral("压缩包错误（编号") + QString::number(code) + QStringLiteral("）");
    }
}

QString zipErrorText(zip_error_t* e)
{
    return zipCodeText(zip_error_code_zip(e));
}

// Describes the last error recorded on the handle, so call it before another operation on the same
// archive. Without a handle the text is empty.
QString archiveError(zip_t* za)
{
    return za ? zipErrorText(zip_get_error(za)) : QString();
}

}  // namespace

ZipReader::~ZipReader()
{
    // Discarding releases the archive without writing anything.
    if (za_)
        zip_discard(za_);
}

bool ZipReader::open(const QByteArray& bytes, QString& error)
{
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves ownership with the caller: libzip points into these bytes without copying them,
    // so they must stay alive and unchanged while the archive is open.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src) {
        error = zipErrorText(&err);
        zip_error_fini(&err);
        return false;
    }
    // The consistency check makes libzip compare the entry headers with the central directory and
    // refuse an archive where they disagree. On success the archive owns src; on failure it is
    // still ours, which is why the branch below frees it.
    za_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za_) {
        error = zipErrorText(&err);
        zip_source_free(src);
        zip_error_fini(&err);
        return false;
    }
    zip_error_fini(&err);
    count_ = zip_get_num_entries(za_, 0);
    // za_ stays set after this refusal, and the destructor releases it.
    if (count_ < 0 || count_ > kMaxEntries) {
        error = QStringLiteral("条目数量异常");
        return false;
    }
    return true;
}

QString ZipReader::name(int64_t index) const
{
    const char* n = zip_get_name(za_, zip_uint64_t(index), 0);
    return n ? QString::fromUtf8(n) : QString();
}

// The first call builds a map from folded name to index, so later lookups need no walk through the
// archive. Both sides are folded as UTF-8 bytes, which changes ASCII letters only:
// "XL/Workbook.xml" finds "xl/workbook.xml", but accented letters must match exactly. Gives -1
// when the archive is not open or has no such name.
int64_t ZipReader::find(const QString& name) const
{
    if (!za_)
        return -1;
    if (!indexed_) {
        folded_.reserve(qsizetype(count_));
        for (int64_t i = 0; i < count_; ++i) {
            // The first of two names that differ only in case wins, as in libzip's own search.
            const char* n = zip_get_name(za_, zip_uint64_t(i), 0);
            if (!n)
                continue;
            const QByteArray key = QByteArray(n).toLower();
            if (!folded_.contains(key))
                folded_.insert(key, i);
        }
        indexed_ = true;
    }
    return folded_.value(name.toUtf8().toLower(), -1);
}

int ZipReader::compressionMethod(int64_t index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The valid bits say which fields libzip filled in; a method it could not tell is reported as
    // -1, like a failed lookup.
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_METHOD))
        return -1;
    return st.comp_method;
}

ZipStream::~ZipStream()
{
    if (file_)
        zip_fclose(file_);
}

// Keeps the first error, closes the entry and returns -1 so that read can pass the result straight
// on. Text taken from file_ must be made before the call, as the handle is gone afterwards.
int64_t ZipStream::fail(const QString& error)
{
    if (!failed_)
        error_ = error;
    failed_ = true;
    if (file_)
        zip_fclose(file_);
    file_ = nullptr;
    return -1;
}

bool ZipStream::open(ZipReader& zip, int64_t index, QString& error)
{
    zip_ = &zip;
    zip_stat_t st;
    zip_stat_init(&st);
    // A declared size over a limit is refused before anything is inflated. The part limit is
    // tested first, so an enormous size never reaches the signed addition. An entry without a
    // declared size is let through, and read enforces the limits as its bytes arrive. The reader
    // must outlive the stream, which keeps a pointer to it.
    if (zip_stat_index(zip.za_, zip_uint64_t(index), 0, &st) != 0) {
        fail(archiveError(zip.za_));
    } else if ((st.valid & ZIP_STAT_SIZE) && (st.size > zip_uint64_t(kMaxPartBytes)
                                              || zip.inflated_ + int64_t(st.size) > kMaxPackageBytes)) {
        fail(QStringLiteral("部件过大"));
    } else if (!(file_ = zip_fopen_index(zip.za_, zip_uint64_t(index), 0))) {
        fail(archiveError(zip.za_));
    } else if (st.valid & ZIP_STAT_SIZE) {
        declared_ = int64_t(st.size);
    }
    error = error_;
    return !failed_;
}

// Gives the number of bytes read, 0 at the end and on each call after it, or -1 on failure and
// from then on. Room must be positive, since a read of 0 bytes is taken for the end. Callers
// should read on until 0: libzip compares the CRC when the data runs out, so damage may show only
// on that last call.
int64_t ZipStream::read(char* to, int64_t room)
{
    if (failed_)
        return -1;
    if (!file_)
        return 0;
    const zip_int64_t n = zip_fread(file_, to, zip_uint64_t(room));
    if (n < 0)
        return fail(zipErrorText(zip_file_get_error(file_)));
    // The declared size may lie: the caps hold whatever it says.
    if (size_ + n > kMaxPartBytes || zip_->inflated_ + n > kMaxPackageBytes)
        return fail(QStringLiteral("部件过大"));
    size_ += n;
    // Counts bytes delivered, not distinct entries: reading the same part twice uses up the
    // package limit twice.
    zip_->inflated_ += n;
    if (n == 0) {
        zip_fclose(file_);
        file_ = nullptr;
    }
    return n;
}

bool ZipReader::read(int64_t index, QByteArray& out, QString& error)
{
    // The room of the part read into out before is kept: fresh pages cost far more than the copy
    // (83 MB took 1.4 s to touch the first time, 5 ms the next).
    out.resize(0);
    ZipStream part;
    if (!part.open(*this, index, error))
        return false;
    // Room for the declared size is made at once (growing piece by piece copied the part over
    // and over).
    if (part.declaredSize() >= 0)
        out.reserve(qsizetype(part.declaredSize()));
    char buf[65536];
    for (;;) {
        const int64_t n = part.read(buf, sizeof buf);
        if (n < 0) {
            error = part.error();
            // Drops what was read so far, so that a truncated part is not taken for a whole one.
            out.clear();
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, qsizetype(n));
    }
}

ZipWriter::~ZipWriter()
{
    // The archive goes first because it holds its own reference to the buffer; the one in buffer_
    // is released after it. The data in keep_ is destroyed after this body, so it outlasts the
    // archive that points into it.
    if (za_)
        zip_discard(za_);
    if (buffer_)
        zip_source_free(buffer_);
}

bool ZipWriter::begin(QString& error)
{
    zip_error_t err;
    zip_error_init(&err);
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!buffer_) {
        error = zipErrorText(&err);
        zip_error_fini(&err);
        return false;
    }
    // The archive takes over one reference and gives it up when it closes. This second one keeps
    // the buffer alive so that finish can read the written bytes from it.
    zip_source_keep(buffer_);
    za_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &err);
    if (!za_) {
        error = zipErrorText(&err);
        zip_error_fini(&err);
        return false;
    }
    zip_error_fini(&err);
    return true;
}

// Copies the entry's compressed bytes as they are, without inflating them. They are fetched only
// in finish, so src must stay open until then. A name already present is an error here, whereas
// addData replaces it; to change a copied part, add the new data after the copy.
bool ZipWriter::addCopy(ZipReader& src, int64_t index, QString& error)
{
    const QByteArray n = src.name(index).toUtf8();
    zip_source_t* s = zip_source_zip(za_, src.handle(), zip_uint64_t(index), ZIP_FL_COMPRESSED, 0, -1);
    if (!s) {
        error = archiveError(za_);
        return false;
    }
    const zip_int64_t at = zip_file_add(za_, n.constData(), s, ZIP_FL_ENC_UTF_8);
    if (at < 0) {
        error = archiveError(za_);
        // The archive takes ownership of a source only when the add succeeds; until then it must
        // be freed here.
        zip_source_free(s);
        return false;
    }
    // A stored entry stays stored (it is copied as it stands either way).
    const int method = src.compressionMethod(index);
    if (method == ZIP_CM_STORE)
        zip_set_file_compression(za_, zip_uint64_t(at), ZIP_CM_STORE, 0);
    return true;
}

bool ZipWriter::addData(const QString& name, const QByteArray& data, QString& error)
{
    // libzip gets a bare pointer and reads it in finish, so a copy is held here. The copy shares
    // the caller's bytes, and they stay at the same address even if keep_ moves its elements as it
    // grows.
    keep_.push_back(data);
    const QByteArray& kept = keep_.back();
    zip_source_t* s = zip_source_buffer(za_, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!s) {
        error = archiveError(za_);
        return false;
    }
    const QByteArray n = name.toUtf8();
    const zip_int64_t at = zip_file_add(za_, n.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (at < 0) {
        error = archiveError(za_);
        zip_source_free(s);
        return false;
    }
    zip_set_file_compression(za_, zip_uint64_t(at), ZIP_CM_DEFLATE, 6);
    return true;
}

// Closing the archive does the actual compressing and writing, so a fault in an added entry can
// first show here. On failure za_ is still valid and is left to the destructor.
bool ZipWriter::finish(QByteArray& out, QString& error)
{
    if (zip_close(za_) != 0) {
        error = archiveError(za_);
        return false;
    }
    // A successful close has freed the handle; clearing it stops the destructor from discarding it
    // again.
    za_ = nullptr;
    if (zip_source_open(buffer_) != 0) {
        error = QStringLiteral("无法读取写成的压缩包");
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(buffer_, buf, sizeof buf);
        if (n < 0) {
            zip_source_close(buffer_);
            error = QStringLiteral("无法读取写成的压缩包");
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, qsizetype(n));
    }
    zip_source_close(buffer_);
    // Releases the reference kept in begin and clears the pointer so the destructor does not free
    // it twice. The writer is spent after this; another archive needs a new begin.
    zip_source_free(buffer_);
    buffer_ = nullptr;
    return true;
}

}  // namespace kova::xl
