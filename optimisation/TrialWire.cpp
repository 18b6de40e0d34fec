/*
 * Turns trial requests and answers into one-line JSON objects and back, and writes such lines to a
 * descriptor. Both encoders build an object and end it through the same helper; both decoders
 * parse the text to an object first and refuse it when a required field is missing or of the wrong
 * kind. No state is kept between calls, so the id is what ties an answer to its request.
 */
#include "optimisation/TrialWire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/socket.h>
#include <unistd.h>

namespace kova::trialwire {

namespace {

QString number(float v)
{
    // Minus zero compares equal to zero, so only the sign bit tells them apart; writing it out
    // keeps the sign in the text.
    if (v == 0.0f && std::signbit(v))
        return QStringLiteral("-0");
    // For example, 0.1f goes out as 0.100000001.
    return QString::number(double(v), 'g', 9);
}

std::optional<float> numberOf(const QJsonValue& v)
{
    // A bare JSON number is refused: values must come as text, since JSON numbers have no form for
    // infinities or NaN.
    if (!v.isString())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<float>(d);
}

QByteArray line(const QJsonObject& o)
{
    // Compact output has no line breaks and a newline inside a string is escaped, so the one added
    // here is the only raw one and readers can split on it.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

const char* outcomeText(TrialOutcome o)
{
    switch (o) {
    case TrialOutcome::Good:
        return "good";
    case TrialOutcome::Stopped:
        return "stopped";
    case TrialOutcome::Failed:
        break;
    }
    return "failed";
}

std::optional<TrialOutcome> outcomeOf(const QString& text)
{
    if (text == QLatin1String("good"))
        return TrialOutcome::Good;
    if (text == QLatin1String("stopped"))
        return TrialOutcome::Stopped;
    if (text == QLatin1String("failed"))
        return TrialOutcome::Failed;
    // Unknown text ends here, as does the empty string a missing field gives.
    return std::nullopt;
}

std::optional<QJsonObject> objectOf(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<uint64_t> idOf(const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1String("id"));
    // Refuses a missing, negative or fractional id: 7.5 is cut to 7, which no longer equals 7.5.
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != double(int64_t(v.toDouble())))
        return std::nullopt;
    return uint64_t(v.toDouble());
}

}  // namespace

bool write_All(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    bool socket = true;
    while (left > 0) {
        ssize_t n = socket ? ::send(fd, p, size_t(left), MSG_NOSIGNAL) : ::write(fd, p, size_t(left));
        // Nothing was sent yet, so the same bytes are tried again with write, which then serves
        // the rest of the call.
        if (n < 0 && errno == ENOTSOCK && socket) {
            socket = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Part of the bytes may already be out by now, so the other end can be left with a cut
        // line.
        if (n <= 0)
            return false;
        // A call may take only part: of 100 bytes with 60 taken, the next turn sends the last 40.
        p += n;
        left -= n;
    }
    return true;
}

QByteArray encode(const Request& r)
{
    QJsonArray values;
    for (float v : r.trial.values)
        values.append(number(v));
    // The id travels as a double, exact up to 2^53.
    return line(QJsonObject{{QStringLiteral("id"), double(r.id)},
                            {QStringLiteral("values"), values},
                            {QStringLiteral("repeats"), r.trial.repeats},
                            {QStringLiteral("objective"), r.trial.objective},
                            {QStringLiteral("runLength"), r.trial.runLength}});
}

QByteArray encode(const Answer& a)
{
    return line(QJsonObject{{QStringLiteral("id"), double(a.id)},
                            {QStringLiteral("outcome"), QLatin1String(outcomeText(a.result.outcome))},
                            {QStringLiteral("value"), number(a.result.value)},
                            {QStringLiteral("messages"), QJsonArray::fromStringList(a.messages)}});
}

QByteArray ready_Line()
{
    return line(QJsonObject{{QStringLiteral("ready"), true}});
}

QByteArray alive_Line()
{
    return line(QJsonObject{{QStringLiteral("alive"), true}});
}

std::optional<Request> decode_Request(const QByteArray& text)
{
    const std::optional<QJsonObject> o = objectOf(text);
    if (!o)
        return std::nullopt;
    Request r;
    const std::optional<uint64_t> id = idOf(*o);
    const QJsonValue values = o->value(QLatin1String("values"));
    const QJsonValue repeats = o->value(QLatin1String("repeats"));
    if (!id || !values.isArray() || !repeats.isDouble())
        return std::nullopt;
    r.id = *id;
    for (const QJsonValue& v : values.toArray()) {
        const std::optional<float> f = numberOf(v);
        // One bad value refuses the whole request; skipping it would shift the later values to the
        // wrong places.
        if (!f)
            return std::nullopt;
        r.trial.values.push_back(*f);
    }
    r.trial.repeats = repeats.toInt();
    // A missing objective or run length becomes an empty string and does not refuse the request.
    r.trial.objective = o->value(QLatin1String("objective")).toString();
    r.trial.runLength = o->value(QLatin1String("runLength")).toString();
    return r;
}

LineKind decode_Answer(const QByteArray& text, Answer& answer, int* width)
{
    const std::optional<QJsonObject> o = objectOf(text);
    if (!o)
        return LineKind::Bad;
    // Ready, error and alive lines carry no id, so they are told apart before the answer's fields
    // are required.
    if (o->value(QLatin1String("ready")).toBool()) {
        // A width of 16 stays 16, while 0 or a negative one becomes 1.
        if (width)
            *width = std::max(1, o->value(QLatin1String("width")).toInt(1));
        return LineKind::Ready;
    }
    if (const QJsonValue e = o->value(QLatin1String("error")); e.isString()) {
        answer.messages = QStringList{e.toString()};
        return LineKind::Error;
    }
    if (o->value(QLatin1String("alive")).toBool())
        return LineKind::Alive;
    const std::optional<uint64_t> id = idOf(*o);
    const std::optional<TrialOutcome> outcome = outcomeOf(o->value(QLatin1String("outcome")).toString());
    const std::optional<float> value = numberOf(o->value(QLatin1String("value")));
    // Checked before answer is touched, so a bad line leaves the caller's copy as it was.
    if (!id || !outcome || !value)
        return LineKind::Bad;
    answer.id = *id;
    answer.result = TrialResult{*outcome, *value};
    // The caller may pass the same Answer for several lines, so older messages must go before
    // these are appended.
    answer.messages.clear();
    for (const QJsonValue& m : o->value(QLatin1String("messages")).toArray())
        answer.messages << m.toString();
    return LineKind::Answer;
}

}  // namespace kova::trialwire
