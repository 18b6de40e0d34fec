// vbsrun: runs a UTF-8 script file in a fresh engine with a WScript object, for the conformance
// tests. Exit 0 after a clean run; on a script error prints FILE(line, column) source: description
// to standard error and exits 1.
#include "platform/automation/Convert.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/VbError.h"
#include "platform/vbscript/ScriptControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>

namespace {

// WScript.Quit unwinds the running script without being an error the script could trap.
struct QuitRequest : std::exception {
    const char* what() const noexcept override { return "quit"; }
};

QString echoText(const kova::Variant& v)
{
    const kova::Variant& d = v.deref();
    if (d.isObject() && !d.isNothing()) {
        kova::Variant def = d.objRef()->invoke(kova::DISPID_VALUE, kova::InvokeMethod | kova::InvokePropertyGet, {});
        return kova::vb::toString(def.deref());
    }
    return kova::vb::toString(d);
}

void reportError(const QString& file, const kova::vbs::ScriptError& e)
{
    try {
        const QString msg = QStringLiteral("%1(%2, %3) %4: %5 (%6)\n")
                                .arg(file)
                                .arg(e.line)
                                .arg(e.column)
                                .arg(e.source, e.description)
                                .arg(e.number);
        const QByteArray out = msg.toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vbsrun: script error %d at line %d (out of memory)\n", e.number, e.line);
    }
}

void usage()
{
    std::fputs("usage: vbsrun [--model] FILE.vbs\n", stderr);
}

// MODEL, the data-table object, from the module beside the program (see CMakeLists.txt).
bool addModel(kova::vbs::ScriptControl& sc)
{
    const QString module = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/libvbsrun_model.so");
    void* h = dlopen(module.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    using AddModel = void (*)(kova::vbs::ScriptControl&);
    auto add = h ? reinterpret_cast<AddModel>(dlsym(h, "kova_vbsrun_add_model")) : nullptr;
    if (!add) {
        std::fprintf(stderr, "vbsrun: --model needs the data-table module: %s\n", dlerror());
        return false;
    }
    add(sc);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // A plain script needs no application object: making one sets the C library's locale from
    // the environment (a dozen locale files opened and mapped) and an event dispatcher, a
    // twentieth of a short script's process. The data-table library may want the application's
    // name and folders, so --model makes one.
    std::optional<QCoreApplication> app;
    bool withModel = false;
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--model"))
            withModel = true;
        else if (a.startsWith(QLatin1String("--"))) {
            usage();
            return 2;
        } else
            file = a;
    }
    if (file.isEmpty()) {
        usage();
        return 2;
    }
    if (withModel)
        app.emplace(argc, argv);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: 无法打开文件\n", file.toLocal8Bit().constData());
        return 2;
    }
    // A byte-order mark that starts the file is the engine's to pass over, as in any text.
    const QString text = QString::fromUtf8(f.readAll());

    bool quit = false;
    int quitCode = 0;
    auto wscript = std::make_shared<kova::HostObject>(QStringLiteral("Object"));
    wscript->addMethod(
        QStringLiteral("Echo"),
        [](std::span<kova::Variant> args) {
            QString line;
            for (size_t i = 0; i < args.size(); ++i) {
                if (i)
                    line += QLatin1Char(' ');
                if (!args[i].isMissing())
                    line += echoText(args[i]);
            }
            const QByteArray out = line.toUtf8();
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            std::fputc('\n', stdout);
            return kova::Variant();
        },
        0, -1);
    wscript->addMethod(
        QStringLiteral("Quit"),
        [&](std::span<kova::Variant> args) -> kova::Variant {
            quit = true;
            quitCode = args.empty() || args[0].isMissing() ? 0 : kova::vb::toLong(args[0].deref());
            throw QuitRequest();
        },
        0, 1);
    wscript->addProperty(QStringLiteral("ScriptName"), [file] { return kova::Variant(file.section(QLatin1Char('/'), -1)); });
    wscript->addProperty(QStringLiteral("ScriptFullName"), [file] { return kova::Variant(file); });
    wscript->addMethod(
        QStringLiteral("Sleep"), [](std::span<kova::Variant>) { return kova::Variant(); }, 1, 1);

    kova::vbs::ScriptControl sc;
    sc.addObject(QStringLiteral("WScript"), wscript, false);
    if (withModel && !addModel(sc))
        return 2;
    const bool ok = sc.addCode(text);
    std::fflush(stdout);
    if (quit)
        return quitCode;
    if (!ok) {
        // Out of memory may leave the memory full of what the script made: the engine lets go of
        // it first (reference cycles too), and a message that still cannot be made is told in
        // fixed text.
        const kova::vbs::ScriptError e = sc.error();
        sc.reset();
        reportError(file, e);
        return 1;
    }
    return 0;
}
