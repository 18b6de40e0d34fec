#include "optimisation/TrialPlaces.h"

#include "optimisation/DaskTrials.h"
#include "optimisation/WorkerPool.h"
#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace kova {

namespace {

TrialSettings g_settings;

// The session's workers on this machine, kept ready between searches: the process reset (a model
// opened, a new model) and the program's end end them, a search of another model or script
// Timeout starts them again (WorkerPool::start), other settings make another pool.
std::shared_ptr<WorkerPool> g_pool;
int g_poolWorkers = 0;  // the worker count setting it was made for
// The worker threads of the cluster the last search reached (0: none yet), and its scheduler.
int g_clusterWidth = 0;
QString g_clusterScheduler;

void endPool()
{
    g_pool.reset();
}

std::shared_ptr<WorkerPool> sessionPool()
{
    if (g_pool && g_poolWorkers == g_settings.workers)
        return g_pool;
    static const bool atEnd = (qAddPostRoutine(endPool), true);
    (void)atEnd;
    g_pool.reset();
    PoolOptions o;
    o.workers = g_settings.workers;
    g_pool = std::make_shared<WorkerPool>(o);
    g_poolWorkers = g_settings.workers;
    return g_pool;
}

// Where each setting is kept in the user's settings file, and the environment that gives it
// while the user has saved none.
struct Key {
    const char* name;
    const char* environment;
    QString TrialSettings::* text;  // null: the worker count
};
const Key kKeys[] = {
    {"trials/workers", "KOVA_TRIAL_WORKERS", nullptr},
    {"trials/scheduler", "KOVA_DASK_SCHEDULER", &TrialSettings::scheduler},
    {"trials/tlsCa", "KOVA_DASK_TLS_CA", &TrialSettings::tlsCa},
    {"trials/tlsCert", "KOVA_DASK_TLS_CERT", &TrialSettings::tlsCert},
    {"trials/tlsKey", "KOVA_DASK_TLS_KEY", &TrialSettings::tlsKey},
};

QString please(const QString& what)
{
    return what + QStringLiteral("， 请核查！");
}

// tcp://host[:port] or tls://host[:port]: a name or an address, nothing else.
bool soundAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("tcp") || scheme == QLatin1String("tls"))
           && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery()
           && !url.hasFragment() && address.startsWith(scheme + QStringLiteral("://"));
}

QString checkFiles(const TrialSettings& s)
{
    for (const QString* file : {&s.tlsCa, &s.tlsCert, &s.tlsKey}) {
        const QFileInfo info(file->trimmed());
        if (!file->trimmed().isEmpty() && (!info.isFile() || !info.isReadable()))
            return please(QStringLiteral("TLS证书文件不存在或无法读取：") + file->trimmed());
    }
    return {};
}

TrialSettings trimmed(TrialSettings s)
{
    for (QString* text : {&s.scheduler, &s.tlsCa, &s.tlsCert, &s.tlsKey})
        *text = text->trimmed();
    return s;
}

}  // namespace

namespace frmMDI {

TrialSettings& trial_Settings()
{
    return g_settings;
}

QString check_TrialSettings(const TrialSettings& given)
{
    const TrialSettings s = trimmed(given);
    if (s.workers < 0 || s.workers > kMaxTrialWorkers)
        return please(QStringLiteral("本机工作进程数应位于【0, %1】之间").arg(kMaxTrialWorkers));
    const bool anyFile = !s.tlsCa.isEmpty() || !s.tlsCert.isEmpty() || !s.tlsKey.isEmpty();
    if (!s.scheduler.isEmpty()) {
        if (!soundAddress(s.scheduler))
            return please(QStringLiteral("调度器地址应为 tcp://主机:端口 或 tls://主机:端口"));
        const bool tls = s.scheduler.startsWith(QLatin1String("tls://"));
        if (tls && (s.tlsCa.isEmpty() || s.tlsCert.isEmpty()))
            return please(QStringLiteral("tls:// 调度器需要CA证书文件和本程序的证书文件"));
        if (!tls && anyFile)
            return please(QStringLiteral("使用TLS证书文件时调度器地址应以 tls:// 开头"));
    }
    if (!s.tlsKey.isEmpty() && s.tlsCert.isEmpty())
        return please(QStringLiteral("指定私钥文件时也应指定本程序的证书文件"));
    return checkFiles(s);
}

QString user_SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/KOVA/KOVA.ini");
}

bool set_TrialSettings(const TrialSettings& given)
{
    if (const QString why = check_TrialSettings(given); !why.isEmpty()) {
        desktop().msgBox(why);
        return false;
    }
    g_settings = trimmed(given);
    QSettings file(user_SettingsFile(), QSettings::IniFormat);
    for (const Key& k : kKeys)
        file.setValue(QLatin1String(k.name), k.text ? QVariant(g_settings.*k.text) : QVariant(g_settings.workers));
    file.sync();
    if (file.status() != QSettings::NoError)
        desktop().msgBox(QStringLiteral("无法保存优化试验的运行设置到 ") + user_SettingsFile()
                         + QStringLiteral("，本次运行中仍然有效！"));
    return true;
}

std::shared_ptr<TrialRunner> make_TrialRunner()
{
    // The environment's settings have not passed the dialog.
    if (const QString why = check_TrialSettings(g_settings); !why.isEmpty()) {
        desktop().msgBox(why);
        return nullptr;
    }
    if (!g_settings.scheduler.isEmpty()) {
        endPool();
        DaskOptions d;
        d.cluster = g_settings;
        auto cluster = std::make_shared<DaskTrials>(d);
        if (!cluster->start())
            return nullptr;
        g_clusterWidth = cluster->width();
        g_clusterScheduler = g_settings.scheduler;
        return cluster;
    }
    std::shared_ptr<WorkerPool> pool = sessionPool();
    if (!pool->start())
        return nullptr;
    return pool;
}

TrialWidth trial_Width()
{
    if (g_settings.scheduler.isEmpty())
        return {worker_Count(g_settings.workers), false};
    return {g_settings.scheduler == g_clusterScheduler ? g_clusterWidth : 0, true};
}

void end_TrialWorkers()
{
    endPool();
}

}  // namespace frmMDI

void reset_TrialPlaces()
{
    endPool();
    g_clusterWidth = 0;
    g_clusterScheduler.clear();
    g_settings = TrialSettings{};
    const QSettings file(frmMDI::user_SettingsFile(), QSettings::IniFormat);
    for (const Key& k : kKeys) {
        const QString name = QLatin1String(k.name);
        const QString value = file.contains(name) ? file.value(name).toString() : qEnvironmentVariable(k.environment);
        if (k.text)
            g_settings.*k.text = value;
        else
            g_settings.workers = value.toInt();
    }
    g_settings = trimmed(g_settings);
}

}  // namespace kova
