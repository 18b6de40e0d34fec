// A Dask cluster for one test: a scheduler and its workers started here on the loopback address
// with Debian's python3-distributed (plain tcp://, or tls:// with certificates of a throwaway
// authority made by openssl), ended with the test.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

namespace kova::test {

inline QString daskPython()
{
    return QStringLiteral("/usr/bin/python3");
}

// Asked once a test program: the import alone takes a second or more on a loaded machine.
inline bool daskInstalled()
{
    static const bool installed = [] {
        QProcess p;
        p.start(daskPython(), {QStringLiteral("-c"), QStringLiteral("import distributed")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return installed;
}

// PEM files of one party: its certificate and key, signed by the authority of the set.
struct TlsParty {
    QString cert;
    QString key;
};

// A throwaway authority and the certificates it signs, in a folder of their own; and a second
// authority that signed only a stranger's. Empty files when openssl failed (the test says so).
class TestCertificates {
public:
    TestCertificates()
    {
        ok_ = authority(QStringLiteral("ca")) && authority(QStringLiteral("other-ca"))
              && party(QStringLiteral("cluster"), QStringLiteral("ca")) && party(QStringLiteral("program"), QStringLiteral("ca"))
              && party(QStringLiteral("stranger"), QStringLiteral("other-ca"));
    }
    bool ok() const { return ok_; }
    QString ca() const { return file(QStringLiteral("ca.pem")); }
    QString otherCa() const { return file(QStringLiteral("other-ca.pem")); }
    // The scheduler's and workers' certificate, and this program's.
    TlsParty cluster() const { return {file(QStringLiteral("cluster.pem")), file(QStringLiteral("cluster.key"))}; }
    TlsParty program() const { return {file(QStringLiteral("program.pem")), file(QStringLiteral("program.key"))}; }
    // A certificate of the other authority.
    TlsParty stranger() const { return {file(QStringLiteral("stranger.pem")), file(QStringLiteral("stranger.key"))}; }

private:
    QString file(const QString& name) const { return dir_.filePath(name); }
    bool openssl(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool writeText(const QString& name, const char* text)
    {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
    }
    static QStringList newKey(const QString& name)
    {
        return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                name + QStringLiteral(".key"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name};
    }
    bool authority(const QString& name)
    {
        const QString ext = name + QStringLiteral(".ext");
        return writeText(ext, "[v3]\nbasicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
                              "subjectKeyIdentifier=hash\n")
               && openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-days"),
                                      QStringLiteral("2"), QStringLiteral("-config"), ext, QStringLiteral("-extensions"),
                                      QStringLiteral("v3"), QStringLiteral("-out"), name + QStringLiteral(".pem")}
                          + newKey(name));
    }
    bool party(const QString& name, const QString& signer)
    {
        const QString ext = name + QStringLiteral(".ext");
        return writeText(ext, "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                              "extendedKeyUsage=serverAuth,clientAuth\nsubjectAltName=IP:127.0.0.1\n"
                              "subjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n")
               && openssl(QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-out"),
                                      name + QStringLiteral(".csr")}
                          + newKey(name))
               && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                           QStringLiteral("-CA"), signer + QStringLiteral(".pem"), QStringLiteral("-CAkey"), signer + QStringLiteral(".key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                           QStringLiteral("-extfile"), ext, QStringLiteral("-out"), name + QStringLiteral(".pem")});
    }

    QTemporaryDir dir_;
    bool ok_ = false;
};

class LocalCluster {
public:
    // tls: the authority and the certificate of the scheduler and workers; none: plain tcp://.
    LocalCluster(const QString& ca = {}, const TlsParty& tls = {}) : ca_(ca), tls_(tls)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("worker-tmp"));
    }
    ~LocalCluster()
    {
        for (QProcess* p : processes_) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }
    LocalCluster(const LocalCluster&) = delete;
    LocalCluster& operator=(const LocalCluster&) = delete;

    // The scheduler's address, once it has written it.
    QString startScheduler()
    {
        const QString file = dir_.filePath(QStringLiteral("scheduler.json"));
        QStringList args{QStringLiteral("-m"), QStringLiteral("distributed.cli.dask_scheduler"), QStringLiteral("--host"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--no-dashboard"), QStringLiteral("--scheduler-file"), file};
        if (!ca_.isEmpty())
            args << QStringLiteral("--protocol") << QStringLiteral("tls") << tlsArgs();
        start(args);
        // The scheduler writes the file in pieces: read it until it holds the address.
        for (int k = 0; k < 600; ++k) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                const QString address =
                    QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("address")).toString();
                if (!address.isEmpty())
                    return address;
            }
            if (processes_.back()->state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        return {};
    }
    // A worker of one thread; its temporary files (the model it was sent) go to workerFiles().
    void startWorker(const QString& address)
    {
        start(QStringList{QStringLiteral("-m"), QStringLiteral("distributed.cli.dask_worker"), address,
                          QStringLiteral("--nthreads"), QStringLiteral("1"), QStringLiteral("--no-nanny"),
                          QStringLiteral("--no-dashboard"), QStringLiteral("--local-directory"), dir_.path()}
              + (ca_.isEmpty() ? QStringList{} : tlsArgs()));
    }
    // The scheduler and that many workers; the scheduler's address.
    QString start(int workers)
    {
        const QString address = startScheduler();
        for (int k = 0; k < workers && !address.isEmpty(); ++k)
            startWorker(address);
        return address;
    }
    // The model files the workers hold, in the folders of the cluster (their directories and their
    // temporary files).
    QStringList workerFiles() const
    {
        QStringList out;
        QDirIterator folders(dir_.path(), {QStringLiteral("kova-trials-*")}, QDir::Dirs, QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QDir folder(folders.next());
            for (const QString& f : folder.entryList({QStringLiteral("*.KVsim")}, QDir::Files))
                out << folder.filePath(f);
        }
        return out;
    }
    // The folders of model copies the workers left, with or without files in them.
    int workerFolders() const
    {
        int n = 0;
        QDirIterator folders(dir_.path(), {QStringLiteral("kova-trials-*")}, QDir::Dirs, QDirIterator::Subdirectories);
        for (; folders.hasNext(); folders.next())
            ++n;
        return n;
    }
    // The process id of worker k (from 0, in the order they were started).
    qint64 workerPid(int k) const { return processes_.at(size_t(k) + 1)->processId(); }
    // Worker k ended as its command line ends it (SIGTERM: it closes, then exits); false when it
    // had not exited within the time.
    bool endWorker(int k)
    {
        QProcess* p = processes_.at(size_t(k) + 1);
        p->terminate();
        return p->waitForFinished(20000);
    }
    // The scheduler killed, as a machine that goes down takes it.
    void killScheduler()
    {
        processes_.front()->kill();
        processes_.front()->waitForFinished(5000);
    }

private:
    QStringList tlsArgs() const
    {
        return {QStringLiteral("--tls-ca-file"), ca_, QStringLiteral("--tls-cert"), tls_.cert, QStringLiteral("--tls-key"),
                tls_.key};
    }
    void start(const QStringList& args)
    {
        auto* p = new QProcess;
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), dir_.filePath(QStringLiteral("worker-tmp")));
        if (!ca_.isEmpty())
            env.insert(QStringLiteral("DASK_DISTRIBUTED__COMM__REQUIRE_ENCRYPTION"), QStringLiteral("True"));
        p->setProcessEnvironment(env);
        p->start(daskPython(), args);
        processes_.push_back(p);
    }
    QTemporaryDir dir_;
    QString ca_;
    TlsParty tls_;
    std::vector<QProcess*> processes_;
};

}  // namespace kova::test
