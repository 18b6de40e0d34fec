// Shared by the workbook layer's tests: fixtures, packages as their inflated entries, cell values
// compared with their types.
#pragma once

#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/spreadsheet/Zip.h"

#include "platform/automation/Convert.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <map>

namespace kova::xl::test {

inline QString fixture(const char* name)
{
    return kova::test::dataPath("/spreadsheet/") + QString::fromUtf8(name);
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    // ASSERT_TRUE returns without a value, so it cannot stand in a function with a result. A
    // failed open is recorded here and the caller goes on with whatever the unopened file gives.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failure here leaves only this helper. The calling test carries on, with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline WorkbookPtr openOk(const QString& path)
{
    Result<WorkbookPtr> r = Workbook::open(path);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    // A failed open gives null besides the recorded failure, so callers check the pointer with
    // ASSERT_TRUE before they use it.
    return r.ok() ? *r : nullptr;
}

// Every entry of a package, inflated.
inline std::map<QString, QByteArray> entries(const QString& path)
{
    std::map<QString, QByteArray> out;
    const QByteArray bytes = readAll(path);
    ZipReader z;
    QString err;
    EXPECT_TRUE(z.open(bytes, err)) << err.toStdString();
    for (int64_t i = 0; i < z.count(); ++i) {
        QByteArray data;
        EXPECT_TRUE(z.read(i, data, err));
        // The map is keyed by name, so of two entries with one name the later is kept, and its
        // size counts distinct names.
        out[z.name(i)] = data;
    }
    return out;
}

inline ::testing::AssertionResult sameValue(const Variant& got, const Variant& want)
{
    if (got.identical(want))
        return ::testing::AssertionSuccess();
    // An error value is printed by its number, the type names beside it telling 5 as an integer
    // from 5 as a double.
    return ::testing::AssertionFailure() << "got " << got.typeName().toStdString() << " "
                                         << vb::toString(got.isError() ? Variant(got.errorValue()) : got).toStdString()
                                         << ", want " << want.typeName().toStdString() << " "
                                         << vb::toString(want.isError() ? Variant(want.errorValue()) : want).toStdString();
}

// A package of the given entries, written to out.
inline void writePackage(const QString& out, std::map<QString, QByteArray> parts)
{
    ZipWriter w;
    QString err;
    ASSERT_TRUE(w.begin(err));
    // The map hands out its entries sorted by name, so the new package does not keep the entry
    // order of the one it came from.
    for (const auto& [name, data] : parts)
        ASSERT_TRUE(w.addData(name, data, err)) << err.toStdString();
    QByteArray bytes;
    ASSERT_TRUE(w.finish(bytes, err));
    writeAll(out, bytes);
}

}  // namespace kova::xl::test
