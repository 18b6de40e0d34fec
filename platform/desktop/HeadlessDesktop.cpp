#include "platform/desktop/HeadlessDesktop.h"

#include "platform/desktop/MsgBox.h"

#include <QCoreApplication>

#include <cstdio>

namespace kova {

HeadlessDesktop::HeadlessDesktop(Sink sink) : sink_(std::move(sink)) {}

HeadlessDesktop::~HeadlessDesktop()
{
    messagesEnd();
}

void HeadlessDesktop::writeBox(const QString& line)
{
    if (boxes_.add(line))
        write(line);
}

void HeadlessDesktop::messagesEnd()
{
    const QStringList rest = boxes_.takeRest([](int64_t n) {
        return QStringLiteral("[KOVA] ……此次脚本调用另有") + QString::number(n) + QStringLiteral("条提示未显示……");
    });
    for (const QString& line : rest)
        write(line);
}

void HeadlessDesktop::write(const QString& line)
{
    if (sink_) {
        sink_(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

int HeadlessDesktop::msgBox(const QString& prompt, int flags, const QString& title)
{
    const int answer = msgbox::defaultAnswer(flags);
    writeBox(QStringLiteral("[%1] %2 -> %3")
                 .arg(title.isEmpty() ? QStringLiteral("KOVA") : title, prompt, msgbox::buttonText(answer)));
    return answer;
}

std::optional<QString> HeadlessDesktop::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    writeBox(QStringLiteral("[%1] %2 -> \"%3\"")
                 .arg(title.isEmpty() ? QStringLiteral("KOVA") : title, prompt, defaultText));
    return defaultText;
}

QString HeadlessDesktop::openFileName(const QString& title, const QString& filter, const QString&)
{
    write(QStringLiteral("[%1] open file (%2) -> cancelled").arg(title, filter));
    return {};
}

QString HeadlessDesktop::saveFileName(const QString& title, const QString& filter, const QString&)
{
    write(QStringLiteral("[%1] save file (%2) -> cancelled").arg(title, filter));
    return {};
}

std::optional<int32_t> HeadlessDesktop::chooseColor(int32_t)
{
    write(QStringLiteral("[KOVA] colour dialog -> cancelled"));
    return std::nullopt;
}

std::optional<FontSpec> HeadlessDesktop::chooseFont(const FontSpec&)
{
    write(QStringLiteral("[KOVA] font dialog -> cancelled"));
    return std::nullopt;
}

void HeadlessDesktop::doEvents()
{
    YieldScope yield(*this);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace kova
